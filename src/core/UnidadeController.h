#pragma once

#include "UnidadeProdutoVO.h"

#include <QList>
#include <QString>
#include <optional>

// Units of measure (UNIDADE_PRODUTO) on FDataModule->Conexao().
class TUnidadeController {
public:
    // Every unit ordered by ID (an empty list for an empty table); nothing when the
    // read fails.
    static std::optional<QList<TUnidadeProdutoVO>> TabelaUnidade();
    // The units of the products of every item (cancelled or not) of the finished
    // sales (STATUS_VENDA 'F', coupon cancelled or not) whose DATA_VENDA lies
    // between the two dates ("dd/mm/yyyy"), both included: each unit once, ordered
    // by ID; an empty list when there is none. Nothing when a date is not valid or
    // the read fails.
    static std::optional<QList<TUnidadeProdutoVO>> UnidadeSPED(const QString& pDataInicial, const QString& pDataFinal);
    // True when UNIDADE_PRODUTO has a row with that ID; false when not or on error.
    static bool ConsultaIdUnidade(int Id);
    // Stores a "UNIDADE" load record: ID, NOME, DESCRICAO, PODE_FRACIONAR (GravaRegistroCarga).
    static bool GravaCargaUnidadeProduto(const QString& vTupla);
};

#pragma once

#include <QString>

// Product promotions (PRODUTO_PROMOCAO) on FDataModule->Conexao(): the back office
// loads them and the till only stores them.
class TProdutoPromocaoController {
public:
    // True when PRODUTO_PROMOCAO has a row with that ID; false when not or on error.
    static bool ConsultaIdProdutoPromocao(int Id);
    // Stores a "PROMOCAO" load record of the 7 PRODUTO_PROMOCAO columns: ID,
    // ID_PRODUTO, DATA_INICIO, DATA_FIM, QUANTIDADE_EM_PROMOCAO,
    // QUANTIDADE_MAXIMA_CLIENTE, VALOR (GravaRegistroCarga).
    static bool GravaCargaProdutoPromocao(const QString& vTupla);
};

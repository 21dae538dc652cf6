#pragma once

#include "OperadorVO.h"

#include <QString>
#include <optional>

// Sellers: the employees of ECF_FUNCIONARIO, on FDataModule->Conexao().
class TVendedorController {
public:
    // Id and Nome of the employee of that ID (Id 0 and an empty name when none);
    // nothing when the read fails.
    static std::optional<TFuncionarioVO> ConsultaVendedor(int Id);
    // True when ECF_FUNCIONARIO has a row with that ID; false when not or on error.
    static bool ConsultaIdVendedor(int Id);
    // Stores a "FUNCIONARIO" load record of the 8 ECF_FUNCIONARIO columns: ID, NOME,
    // TELEFONE, CELULAR, EMAIL, COMISSAO_VISTA, COMISSAO_PRAZO, NIVEL_AUTORIZACAO
    // (GravaRegistroCarga).
    static bool GravaCargaFuncionario(const QString& vTupla);
};

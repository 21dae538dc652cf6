#pragma once

#include <QString>

// The banks of BANCO, filled by the back-office load.
class TBancoController {
public:
    // The ID of the bank whose CODIGO is Codigo; 0 when there is none or on failure.
    static int ConsultaIDBanco(const QString& Codigo);
    // Stores a "BANCO" load record: ID, CODIGO, NOME, URL (GravaRegistroCarga).
    static bool GravaCargaBanco(const QString& vTupla);
};

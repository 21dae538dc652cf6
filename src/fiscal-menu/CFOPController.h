#pragma once

#include <QString>

// The fiscal operation codes of the local table CFOP (ID, CFOP, DESCRICAO, APLICACAO),
// filled by the back-office load; a manual invoice item refers to a row by its ID.
class TCFOPController {
public:
    // True when CFOP has a row with that ID; false when not or on error.
    static bool ConsultaIdCFOP(int Id);
    // The CFOP of the row with that ID; Id itself when there is no such row. A
    // database error raises Exception.
    static int BuscaCFOPID(int Id);
    // Stores a "CFOP" load record: ID, CFOP, DESCRICAO, APLICACAO (GravaRegistroCarga);
    // false on any error.
    static bool GravaCargaCFOP(const QString& vTupla);
};

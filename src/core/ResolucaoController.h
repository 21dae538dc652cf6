#pragma once

#include <QString>

// The screen-resolution rows (ECF_RESOLUCAO) that the back office sends.
class TResolucaoController {
public:
    // True when ECF_RESOLUCAO has a row with that ID; false when not or on error.
    static bool ConsultaIdResolucao(int Id);
    // Stores a "RESOLUCAO" load record of 19 fields (GravaRegistroCarga).
    static bool GravaCargaResolucao(const QString& vTupla);
};

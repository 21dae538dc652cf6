#pragma once

#include <QString>

// The control positions of the sale screen per resolution (ECF_POSICAO_COMPONENTES)
// that the back office sends.
class TComponentesController {
public:
    // True when ECF_POSICAO_COMPONENTES has a row with that ID; false when not or on error.
    static bool ConsultaIdComponentes(int Id);
    // Stores a "COMPONENTES" load record of 9 fields (GravaRegistroCarga).
    static bool GravaCargaComponentes(const QString& vTupla);
};

#pragma once

#include <QString>

// The till's copy of the technical sheets (local FICHA_TECNICA), filled by the
// back-office load.
class TFichaTecnicaController {
public:
    // True when FICHA_TECNICA has a row with that ID; false when not or on error.
    static bool ConsultaIdFichaTecnica(int Id);
    // Stores a "FICHA" load record (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO,
    // QUANTIDADE) through GravaRegistroCarga; false on any error, a MySQL ID that is
    // no number included.
    static bool GravaCargaFichaTecnica(const QString& vTupla);
};

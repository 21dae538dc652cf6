#pragma once

#include "ContadorVO.h"

#include <QString>
#include <optional>

// The company's accountant in the local table ECF_CONTADOR, filled by the back-office load.
class TContadorController {
public:
    // True when ECF_CONTADOR has a row with that ID; false when not or on error.
    static bool ConsultaIdContador(int Id);
    // The first row as the database gives it (IdEmpresa left 0); an empty table gives
    // an object with empty fields. A database error raises Exception.
    static std::optional<TContadorVO> PegaContador();
    // Stores a "CONTADOR" load record of the sixteen ECF_CONTADOR columns
    // (GravaRegistroCarga); false on any error.
    static bool GravaCargaContador(const QString& vTupla);
};

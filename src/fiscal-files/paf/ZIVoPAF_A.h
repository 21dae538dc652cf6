#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// A2: the day's total of one payment means and document type.
class TRegistroA2 {
public:
    bool RegistroValido = true;
    QDateTime DT;
    QString MEIO_PGTO;
    QString TIPO_DOC;
    Currency VL;
};

using TRegistroA2List = TRegistrosPAF<TRegistroA2>;

#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// Z1: the user of the program.
class TRegistroZ1 : public TRegistroX1 {};
// Z2: the developer of the program.
class TRegistroZ2 : public TRegistroX1 {};
// Z3: laudo, name and version of the program.
class TRegistroZ3 : public TRegistroX3 {};

// Z4: the sales to one buyer (CPF or CNPJ) in a period.
class TRegistroZ4 {
public:
    QString CPF_CNPJ;
    Currency VL_TOTAL;
    QDateTime DATA_INI;
    QDateTime DATA_FIM;
};

using TRegistroZ4List = TRegistrosPAF<TRegistroZ4>;

// Z9: totals of the file.
class TRegistroZ9 : public TRegistroX9 {};

#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// The S records: the open restaurant tables or ticket accounts with their items.

// S3: one item of an open table. QTDE_DECIMAL and VL_DECIMAL are the decimals of the
// quantity and of the unit price.
class TRegistroS3 {
public:
    bool RegistroValido = true;
    QString COD_ITEM;
    QString DESC_ITEM;
    Currency QTDE_ITEM;
    QString UNI_ITEM;
    Currency VL_UNIT;
    QString NUM_MESA;
    int QTDE_DECIMAL = 0;
    int VL_DECIMAL = 0;
};

using TRegistroS3List = TRegistrosPAF<TRegistroS3>;

// S2: one open table or account, opened at DT_ABER. SITU, COO and NUM_FAB are not
// written.
class TRegistroS2 {
public:
    bool RegistroValido = true;
    QString CNPJ;
    QDateTime DT_ABER;
    QString SITU;
    QString NUM_MESA;
    Currency VL_TOT;
    QString COO_CM;
    QString NUM_FAB_CM;
    QString COO;
    QString NUM_FAB;
    TRegistroS3List RegistroS3;
};

using TRegistroS2List = TRegistrosPAF<TRegistroS2>;

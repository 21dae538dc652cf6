#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// F2: one trip of a passenger-transport manifest.
class TRegistroF2 {
public:
    QString CNPJ_ORG;
    QString CNPJ_EMP;
    QString COD_LOCAL;
    QString ID_LINHA;
    QString DESC_LINHA;
    QDateTime DT_PART;
    QString COD_VIAGEM;
    bool RegistroValido = true;
};

using TRegistroF2List = TRegistrosPAF<TRegistroF2>;

// F3: one ticket of the manifest.
class TRegistroF3 {
public:
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString MODELO_ECF;
    int NUM_USU = 0;
    int CCF = 0;
    int COO = 0;
    QString COD_ORIG;
    QString COD_DEST;
    Currency VL_DOC;
    QString ST;
    QString COD_TSER;
    int POLTRONA = 0;
    bool RegistroValido = true;
};

using TRegistroF3List = TRegistrosPAF<TRegistroF3>;

// F4: the tickets of one service type.
class TRegistroF4 {
public:
    QString COD_TSER;
    int QTDE_TOTAL = 0;
    bool RegistroValido = true;
};

using TRegistroF4List = TRegistrosPAF<TRegistroF4>;

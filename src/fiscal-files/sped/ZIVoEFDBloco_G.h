#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block G of the SPED Fiscal file: the ICMS credit of fixed assets (CIAP).

class TRegistroG125;
class TRegistroG130;

// G126: another period of the credit of an asset.
class TRegistroG126 {
public:
    QDateTime DT_INI;
    QDateTime DT_FIN;
    int NUM_PARC = 0;
    Currency VL_PARC_PASS;
    Currency VL_TRIB_OC;
    Currency VL_TOTAL;
    double IND_PER_SAI = 0;
    Currency VL_PARC_APROP;
};
using TRegistroG126List = TRegistrosComPai<TRegistroG126, TRegistroG125>;

// G140: an item of the document that brought the asset in.
class TRegistroG140 {
public:
    QString NUM_ITEM;
    QString COD_ITEM;
};
using TRegistroG140List = TRegistrosComPai<TRegistroG140, TRegistroG130>;

// G130: the document that brought the asset in.
class TRegistroG130 {
public:
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    QString SERIE;
    QString NUM_DOC;
    QString CHV_NFE_CTE;
    QDateTime DT_DOC;
    TRegistroG140List RegistroG140;
};
using TRegistroG130List = TRegistrosSPED<TRegistroG130>;

// G125: a movement of an asset.
class TRegistroG125 {
public:
    QString COD_IND_BEM;
    QDateTime DT_MOV;
    TZIVoMovimentoBens TIPO_MOV = mbcSI;
    Currency VL_IMOB_ICMS_OP;
    Currency VL_IMOB_ICMS_ST;
    Currency VL_IMOB_ICMS_FRT;
    Currency VL_IMOB_ICMS_DIF;
    int NUM_PARC = 0;
    Currency VL_PARC_PASS;
    Currency VL_PARC_APROP;
    TRegistroG130List RegistroG130;
    TRegistroG126List RegistroG126;
};
using TRegistroG125List = TRegistrosSPED<TRegistroG125>;

// G110: the balances and the credit of the period (the writer's period).
class TRegistroG110 {
public:
    QString MODO_CIAP;
    Currency SALDO_IN_ICMS;
    Currency SALDO_FN_ICMS;
    Currency SOM_PARC;
    Currency VL_TRIB_EXP;
    Currency VL_TOTAL;
    double IND_PER_SAI = 0;
    Currency ICMS_APROP;
    Currency SOM_ICMS_OC;
    TRegistroG125List RegistroG125;
};
using TRegistroG110List = TRegistrosSPED<TRegistroG110>;

// G001: opens block G.
class TRegistroG001 : public TOpenBlocos {
public:
    TRegistroG110List RegistroG110;
};

// G990: closes block G with its line count.
class TRegistroG990 {
public:
    int QTD_LIN_G = 0;
};

#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

// P1: the establishment of the product table.
class TRegistroP1 : public TRegistroX1 {};

// P2: one product or service with its price and tax rate.
class TRegistroP2 {
public:
    bool RegistroValido = true;
    QString COD_MERC_SERV;
    QString CEST;
    QString NCM;
    QString DESC_MERC_SERV;
    QString UN_MED;
    QString IAT;
    QString IPPT;
    QString ST;
    Currency ALIQ;
    Currency VL_UNIT;
};

using TRegistroP2List = TRegistrosPAF<TRegistroP2>;

// P9: totals of the product table.
class TRegistroP9 : public TRegistroX9 {};

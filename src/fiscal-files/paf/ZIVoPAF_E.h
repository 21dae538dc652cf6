#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// The fiscal printer of the stock and the date and time of the stock position, as E1
// and E3 carry them.
class TECFEstoque {
public:
    bool RegistroValido = true;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QDateTime DT_EST;
};

// E1: the establishment of the stock with its fiscal printer and the stock's date.
class TRegistroE1 : public TRegistroX1, public TECFEstoque {};

// E2: the stock of one good; QTDE_EST may be negative.
class TRegistroE2 {
public:
    bool RegistroValido = true;
    QString COD_MERC;
    QString CEST;
    QString NCM;
    QString DESC_MERC;
    QString UN_MED;
    Currency QTDE_EST;
};

using TRegistroE2List = TRegistrosPAF<TRegistroE2>;

// E3: the fiscal printer and the date and time of the stock position.
class TRegistroE3 : public TECFEstoque {};

// E9: totals of the stock.
class TRegistroE9 : public TRegistroX9 {};

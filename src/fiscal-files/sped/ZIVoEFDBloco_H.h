#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block H of the SPED Fiscal file: the physical inventory.

class TRegistroH010;

// H020: the ICMS information of an inventory item.
class TRegistroH020 {
public:
    QString CST_ICMS;
    Currency BC_ICMS;
    Currency VL_ICMS;
};
using TRegistroH020List = TRegistrosComPai<TRegistroH020, TRegistroH010>;

// H010: an inventory item.
class TRegistroH010 {
public:
    QString COD_ITEM;
    QString UNID;
    double QTD = 0;
    double VL_UNIT = 0;
    Currency VL_ITEM;
    TZIVoIndProp IND_PROP = piInformante;
    QString COD_PART;
    QString TXT_COMPL;
    QString COD_CTA;
    double VL_ITEM_IR = 0;
    TRegistroH020List RegistroH020;
};

class TRegistroH010List : public TRegistrosSPED<TRegistroH010> {
public:
    // Whether an item of the list has this COD_ITEM (exact comparison).
    bool LocalizaRegistro(const QString& pCOD_ITEM) const;
};

// H005: an inventory.
class TRegistroH005 {
public:
    QDateTime DT_INV;
    Currency VL_INV;
    TZIVoMotInv MOT_INV = miFinalPeriodo;
    TRegistroH010List RegistroH010;
};
using TRegistroH005List = TRegistrosSPED<TRegistroH005>;

// H001: opens block H.
class TRegistroH001 : public TOpenBlocos {
public:
    TRegistroH005List RegistroH005;
};

// H990: closes block H with its line count.
class TRegistroH990 {
public:
    int QTD_LIN_H = 0;
};

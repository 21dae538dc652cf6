#pragma once

#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block K of the SPED Fiscal file: production and stock control. Quantities
// are double.

class TRegistroK100;
class TRegistroK210;
class TRegistroK230;
class TRegistroK250;
class TRegistroK260;
class TRegistroK270;
class TRegistroK290;
class TRegistroK300;

// K200: the stock at the last day of the period.
class TRegistroK200 {
public:
    QDateTime DT_EST;
    QString COD_ITEM;
    double QTD = 0;
    TZIVoIndEstoque IND_EST = estPropInformantePoder;
    QString COD_PART;
};
using TRegistroK200List = TRegistrosComPai<TRegistroK200, TRegistroK100>;

// K215: a destination item of a broken-down item.
class TRegistroK215 {
public:
    QString COD_ITEM_DES;
    double QTD_DES = 0;
};
using TRegistroK215List = TRegistrosComPai<TRegistroK215, TRegistroK210>;

// K210: an origin item broken into destination items.
class TRegistroK210 {
public:
    QDateTime DT_INI_OS;
    QDateTime DT_FIN_OS;
    QString COD_DOC_OS;
    QString COD_ITEM_ORI;
    double QTD_ORI = 0;
    TRegistroK215List RegistroK215;
};
using TRegistroK210List = TRegistrosSPED<TRegistroK210>;

// K220: a movement from one item code to another.
class TRegistroK220 {
public:
    QDateTime DT_MOV;
    QString COD_ITEM_ORI;
    QString COD_ITEM_DEST;
    double QTD = 0;
    double QTD_DEST = 0;
};
using TRegistroK220List = TRegistrosComPai<TRegistroK220, TRegistroK100>;

// K235: an input consumed by a production order.
class TRegistroK235 {
public:
    QDateTime DT_SAIDA;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};
using TRegistroK235List = TRegistrosComPai<TRegistroK235, TRegistroK230>;

// K230: a production order.
class TRegistroK230 {
public:
    QDateTime DT_INI_OP;
    QDateTime DT_FIN_OP;
    QString COD_DOC_OP;
    QString COD_ITEM;
    double QTD_ENC = 0;
    TRegistroK235List RegistroK235;
};
using TRegistroK230List = TRegistrosSPED<TRegistroK230>;

// K255: an input consumed by a production of a date.
class TRegistroK255 {
public:
    QDateTime DT_CONS;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};
using TRegistroK255List = TRegistrosComPai<TRegistroK255, TRegistroK250>;

// K250: production of a date (by third parties).
class TRegistroK250 {
public:
    QDateTime DT_PROD;
    QString COD_ITEM;
    double QTD = 0;
    TRegistroK255List RegistroK255;
};
using TRegistroK250List = TRegistrosSPED<TRegistroK250>;

// K265: an input of a reprocessed item.
class TRegistroK265 {
public:
    QString COD_ITEM;
    double QTD_CONS = 0;
    double QTD_RET = 0;
};
using TRegistroK265List = TRegistrosComPai<TRegistroK265, TRegistroK260>;

// K260: an item sent out and returned.
class TRegistroK260 {
public:
    QString COD_OP_OS;
    QString COD_ITEM;
    QDateTime DT_SAIDA;
    double QTD_SAIDA = 0;
    QDateTime DT_RET;
    double QTD_RET = 0;
    TRegistroK265List RegistroK265;
};
using TRegistroK260List = TRegistrosSPED<TRegistroK260>;

// K275: a correction of an input of an earlier period.
class TRegistroK275 {
public:
    QString COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    QString COD_INS_SUBST;
};
using TRegistroK275List = TRegistrosComPai<TRegistroK275, TRegistroK270>;

// K270: a correction of an earlier period.
class TRegistroK270 {
public:
    QDateTime DT_INI_AP;
    QDateTime DT_FIN_AP;
    QString COD_OP_OS;
    QString COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    QString ORIGEM;
    TRegistroK275List RegistroK275;
};
using TRegistroK270List = TRegistrosSPED<TRegistroK270>;

// K280: a correction of an earlier stock.
class TRegistroK280 {
public:
    QDateTime DT_EST;
    QString COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    TZIVoIndEstoque IND_EST = estPropInformantePoder;
    QString COD_PART;
};
using TRegistroK280List = TRegistrosComPai<TRegistroK280, TRegistroK100>;

// K291, K292: an item produced, or consumed, by a joint production order.
class TRegistroK291 {
public:
    QString COD_ITEM;
    double QTD = 0;
};
using TRegistroK291List = TRegistrosComPai<TRegistroK291, TRegistroK290>;

class TRegistroK292 {
public:
    QString COD_ITEM;
    double QTD = 0;
};
using TRegistroK292List = TRegistrosComPai<TRegistroK292, TRegistroK290>;

// K290: a joint production order.
class TRegistroK290 {
public:
    QDateTime DT_INI_OP;
    QDateTime DT_FIN_OP;
    QString COD_DOC_OP;
    TRegistroK291List RegistroK291;
    TRegistroK292List RegistroK292;
};
using TRegistroK290List = TRegistrosSPED<TRegistroK290>;

// K301, K302: an item produced, or consumed, by the joint production of a date.
class TRegistroK301 {
public:
    QString COD_ITEM;
    double QTD = 0;
};
using TRegistroK301List = TRegistrosComPai<TRegistroK301, TRegistroK300>;

class TRegistroK302 {
public:
    QString COD_ITEM;
    double QTD = 0;
};
using TRegistroK302List = TRegistrosComPai<TRegistroK302, TRegistroK300>;

// K300: joint production of a date.
class TRegistroK300 {
public:
    QDateTime DT_PROD;
    TRegistroK301List RegistroK301;
    TRegistroK302List RegistroK302;
};
using TRegistroK300List = TRegistrosSPED<TRegistroK300>;

// K100: a period of the control.
class TRegistroK100 {
public:
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistroK200List RegistroK200;
    TRegistroK210List RegistroK210;
    TRegistroK220List RegistroK220;
    TRegistroK230List RegistroK230;
    TRegistroK250List RegistroK250;
    TRegistroK260List RegistroK260;
    TRegistroK270List RegistroK270;
    TRegistroK280List RegistroK280;
    TRegistroK290List RegistroK290;
    TRegistroK300List RegistroK300;
};
using TRegistroK100List = TRegistrosSPED<TRegistroK100>;

// K001: opens block K.
class TRegistroK001 : public TOpenBlocos {
public:
    TRegistroK100List RegistroK100;
};

// K990: closes block K with its line count.
class TRegistroK990 {
public:
    int QTD_LIN_K = 0;
};

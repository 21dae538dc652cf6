#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// The D records: the DAV documents (quotes and orders) issued, their items (D3) and the
// changes made to them (D4).

// D1: the establishment of the DAVs.
class TRegistroD1 : public TRegistroX1 {};

// The fields of a DAV item, in D3 and D4. DEC_QTDE_ITEM and DEC_VL_UNIT are the
// decimals of the quantity and of the unit price.
class TRegistroD_Base {
public:
    QString COD_ITEM;
    QString DESC_ITEM;
    Currency QTDE_ITEM;
    QString UNI_ITEM;
    Currency VL_UNIT;
    Currency VL_DESCTO;
    Currency VL_ACRES;
    Currency VL_TOTAL;
    QString SIT_TRIB;
    Currency ALIQ;
    QString IND_CANC;
    int DEC_QTDE_ITEM = 0;
    int DEC_VL_UNIT = 0;
};

// D3: one item of a DAV.
class TRegistroD3 : public TRegistroD_Base {
public:
    bool RegistroValido = true;
    QDateTime DT_INCLUSAO;
    int NUM_ITEM = 0;
};

using TRegistroD3List = TRegistrosPAF<TRegistroD3>;

// D4: one change of a DAV item.
class TRegistroD4 : public TRegistroD_Base {
public:
    bool RegistroValido = true;
    QString NUM_DAV;
    QDateTime DT_ALT;
    QString TIP_ALT;
};

using TRegistroD4List = TRegistrosPAF<TRegistroD4>;

// D2: one DAV. COO, COO_DFV, NUMERO_ECF and CPF_CNPJ are digits as texts.
class TRegistroD2 {
public:
    bool RegistroValido = true;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QString COO;
    QString NUM_DAV;
    QDateTime DT_DAV;
    QString TIT_DAV;
    Currency VLT_DAV;
    QString COO_DFV;
    QString NUMERO_ECF;
    QString NOME_CLIENTE;
    QString CPF_CNPJ;
    TRegistroD3List RegistroD3;
    TRegistroD4List RegistroD4;
};

using TRegistroD2List = TRegistrosPAF<TRegistroD2>;

// D9: totals of the DAVs. TOT_REG counts the D2 and D3 lines; TOT_REG_D2 and TOT_REG_D3
// count each kind.
class TRegistroD9 : public TRegistroX9 {
public:
    int TOT_REG_D2 = 0;
    int TOT_REG_D3 = 0;
};

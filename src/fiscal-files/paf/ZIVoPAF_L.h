#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// What the passenger tickets of L2 and M2 share: the establishment, the fiscal
// printer, the trip, the seat, the amounts and the passenger.
class TRegistroBilhete {
public:
    QString CNPJ;
    QString IE;
    QString IM;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    int NUM_USU = 0;
    QDateTime DT_EMI;
    QString COD_MOD;
    QString COD_CAT;
    QString ID_LINHA;
    QString COD_ORIG;
    QString COD_DEST;
    QString COD_TSER;
    QDateTime DT_VIA;
    QString TIP_VIA;
    int POLTRONA = 0;
    QString PLATAFORMA;
    QString COD_DESC;
    Currency VL_TARIFA;
    Currency VL_PEDAGIO;
    Currency VL_TAXA;
    Currency VL_TOTAL;
    QString FORM_PAG;
    Currency VL_PAGO;
    QString NOME_PAS;
    QString NDOC_PAS;
    QString SAC;
    QString AGENCIA;
};

// L2: a road passenger ticket, numbered by COO, GNF and GRG.
class TRegistroL2 : public TRegistroBilhete {
public:
    int COO = 0;
    int GNF = 0;
    int GRG = 0;
};

using TRegistroL2List = TRegistrosPAF<TRegistroL2>;

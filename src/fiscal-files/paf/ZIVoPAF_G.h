/*
 * Holds what one G2 line carries: the station and its fiscal printer, the day, the counter ranges
 * and the amounts. VL_TOTAL_DIA is a value of its own, not derived here from the category amounts,
 * so whoever fills the record sets both.
 */
#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// G2: the day's movement of one toll station, by vehicle category.
class TRegistroG2 {
public:
    QString CNPJ;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    int NUM_CAB = 0;
    QDateTime DT;
    int COO_INI = 0;
    int COO_FIN = 0;
    int CCF_INI = 0;
    int CCF_FIN = 0;
    Currency VL_2EIX_SIMPLES;
    Currency VL_2EIX_SIMPLES_MOTO;
    Currency VL_2EIX_DUPLA;
    Currency VL_3EIX_SIMPLES;
    Currency VL_3EIX_DUPLA;
    Currency VL_4EIX_SIMPLES;
    Currency VL_4EIX_DUPLA;
    Currency VL_5EIX_DUPLA;
    Currency VL_6EIX_DUPLA;
    Currency VL_OUTROS;
    Currency VL_TOTAL_DIA;
    int QTDE_VEIC_ISENTO = 0;
    QString LOCALIZACAO;
};

using TRegistroG2List = TRegistrosPAF<TRegistroG2>;

#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// T1: the establishment of the ticket movement.
class TRegistroT1 : public TRegistroX1 {};

// T2: the day's movement of one kind and series of tickets of one fiscal printer.
class TRegistroT2 {
public:
    bool RegistroValido = true;
    QDateTime DT_MOV;
    QString TP_DOCTO;
    QString SERIE;
    int NUM_BILH_I = 0;
    int NUM_BILH_F = 0;
    QString NUM_ECF;
    int CRZ = 0;
    QString CFOP;
    Currency VL_CONT;
    Currency VL_BASECALC;
    Currency ALIQ;
    Currency VL_IMPOSTO;
    Currency VL_ISENTAS;
    Currency VL_OUTRAS;
};

using TRegistroT2List = TRegistrosPAF<TRegistroT2>;

// T9: totals of the ticket movement.
class TRegistroT9 : public TRegistroX9 {};

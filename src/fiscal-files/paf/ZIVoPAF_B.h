#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// The B records: replacements of a fuel pump's electronic management board, with the
// pump's totaliser ("encerrante") before and after.

// B1: the establishment of the fuel station.
class TRegistroB1 : public TRegistroX1 {};

// B2: one replacement of the board of pump BOMBA, nozzle BICO, on DATA at HORA, by the
// technician CPF_TECNICO of the company CNPJ_EMPRESA, with the seals before and after.
class TRegistroB2 {
public:
    bool RegistroValido = true;
    QString BOMBA;
    QString BICO;
    QDateTime DATA;
    QDateTime HORA;
    QString MOTIVO;
    QString CNPJ_EMPRESA;
    QString CPF_TECNICO;
    QString NRO_LACRE_ANTES;
    QString NRO_LACRE_APOS;
    Currency ENCERRANTE_ANTES;
    Currency ENCERRANTE_APOS;
};

using TRegistroB2List = TRegistrosPAF<TRegistroB2>;

// B9: totals of the replacements.
class TRegistroB9 : public TRegistroX9 {};

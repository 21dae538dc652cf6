#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// The C records: the fuelings with the initial and final totaliser of each and, when a
// fiscal document was issued for one, that document.

// C1: the establishment of the fuel station.
class TRegistroC1 : public TRegistroX1 {};

// C2: one fueling. NRO_SERIE_ECF, DATA and HORA belong to its fiscal document and are
// written only when STATUS_ABASTECIMENTO says one was issued.
class TRegistroC2 {
public:
    bool RegistroValido = true;
    QString ID_ABASTECIMENTO;
    QString TANQUE;
    QString BOMBA;
    QString BICO;
    QString COMBUSTIVEL;
    QDateTime DATA_ABASTECIMENTO;
    QDateTime HORA_ABASTECIMENTO;
    Currency ENCERRANTE_INICIAL;
    Currency ENCERRANTE_FINAL;
    QString STATUS_ABASTECIMENTO;
    QString NRO_SERIE_ECF;
    QDateTime DATA;
    QDateTime HORA;
    int COO = 0;
    int NRO_NOTA_FISCAL = 0;
    Currency VOLUME;
};

using TRegistroC2List = TRegistrosPAF<TRegistroC2>;

// C9: totals of the fuelings.
class TRegistroC9 : public TRegistroX9 {};

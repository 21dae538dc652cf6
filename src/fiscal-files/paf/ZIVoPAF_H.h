#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"
#include "ZIVoPAF_E.h"

#include <QDateTime>

// The H records: the change ("troco") given on card or as a donation.

// H1: the establishment with its fiscal printer; DT_EST is not written.
class TRegistroH1 : public TRegistroX1, public TECFEstoque {};

// H2: one change given. CNPJ is the receiver of a donation.
class TRegistroH2 {
public:
    bool RegistroValido = true;
    QString CNPJ_CRED_CARTAO;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    int COO = 0;
    int CCF = 0;
    Currency VLR_TROCO;
    QDateTime DT_TROCO;
    QString CPF;
    int Titulo = 0;
    QString CNPJ;
};

using TRegistroH2List = TRegistrosPAF<TRegistroH2>;

// H9: totals of the change records.
class TRegistroH9 : public TRegistroX9 {};

#pragma once

#include <QString>

// A payment type: a row of ECF_TIPO_PAGAMENTO. Codigo is the fiscal printer's
// payment-method code (trimmed); TEF "S" for card payments; TipoGP the number of the
// card payment manager; GeraParcelas "S" instalments on account, "C" cheques.
struct TTipoPagamentoVO {
    int Id = 0;
    QString Codigo;
    QString Descricao;
    QString TEF;
    QString ImprimeVinculado;
    QString PermiteTroco;
    QString TipoGP;
    QString GeraParcelas;
};

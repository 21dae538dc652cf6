#pragma once

#include "Currency.h"

#include <QString>

// A receivable of a sale: a row of CONTAS_PAGAR_RECEBER. So far the properties the
// sale's closing reads; the instalments complete it.
struct TContasPagarReceberVO {
    int Id = 0;
    int IdEcfVendaCabecalho = 0;
    Currency Valor;
};

// One instalment of a receivable: a row of CONTAS_PARCELAS. So far its key, number,
// due date and amount; the instalments complete it.
struct TContasParcelasVO {
    int Id = 0;
    int IdContasPagarReceber = 0;
    QString DataVencimento;
    int NumeroParcela = 0;
    Currency Valor;
};

#pragma once

#include "Currency.h"

#include <QString>

// One customer cheque taken at the till: a row of ECF_CHEQUE_CLIENTE. DataCheque
// "yyyy-mm-dd"; TipoCheque "N" normal or "P" post-dated; IdEcfVendaCabecalho the sale
// the cheque pays (0: a cheque entered outside a payment).
struct TChequeClienteVO {
    int Id = 0;
    int IdEcfVendaCabecalho = 0;
    int IdBanco = 0;
    int IdCliente = 0;
    int IdEcfMovimento = 0;
    int NumeroCheque = 0;
    QString DataCheque;
    QString Agencia;
    QString Conta;
    QString Observacoes;
    QString TipoCheque;
    Currency ValorCheque;
};

// One bank: a row of BANCO (CODIGO the bank's three-digit number).
struct TBancoVO {
    int Id = 0;
    QString Codigo;
    QString Nome;
    QString URL;
};

#pragma once

#include "Currency.h"

#include <QString>

// A receivable of a sale: a row of CONTAS_PAGAR_RECEBER. Dates "YYYY-MM-DD"; the three
// display names are not stored.
struct TContasPagarReceberVO {
    int Id = 0;
    int IdEcfVendaCabecalho = 0;
    int IdPlanoContas = 0;
    int IdTipoDocumento = 0;
    int IdPessoa = 0;
    QString Tipo;
    QString NumeroDocumento;
    Currency Valor;
    QString DataLancamento;
    QString PrimeiroVencimento;
    QString NaturezaLancamento;
    int QuantidadeParcela = 0;
    QString DescricaoPlanoConta, NomePessoa, NomeTipoDocumento;
};

// One instalment of a receivable: a row of CONTAS_PARCELAS. Dates "YYYY-MM-DD";
// DataPagamento is not written by the till.
struct TContasParcelasVO {
    int Id = 0;
    int IdContasPagarReceber = 0;
    int IdMeiosPagamento = 0;
    int IdChequeEmitido = 0;
    int IdContaCaixa = 0;
    QString DataEmissao;
    QString DataVencimento;
    QString DataPagamento;
    int NumeroParcela = 0;
    Currency Valor;
    Currency TaxaJuros, TaxaMulta, TaxaDesconto;
    Currency ValorJuros, ValorMulta, ValorDesconto;
    Currency TotalParcela;
    QString Historico;
    QString Situacao;
};

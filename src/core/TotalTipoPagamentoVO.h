#pragma once

#include "Currency.h"

#include <QString>

// A payment of a sale: a row of ECF_TOTAL_TIPO_PGTO (IdVenda ID_ECF_VENDA_CABECALHO,
// CartaoDebitoOuCredito CARTAO_DC: "C" credit, "D" debit). CodigoPagamento, TemTEF
// and Descricao are the payment type's Codigo, TEF and DESCRICAO; Sincronizado,
// ImprimeVinculado, DataHoraTransacao and Finalizacao are carried for the card
// payment and not stored.
struct TTotalTipoPagamentoVO {
    int Id = 0;
    int IdVenda = 0;
    int IdTipoPagamento = 0;
    QString SerieEcf;
    int Coo = 0;
    int Ccf = 0;
    int Gnf = 0;
    Currency Valor;
    QString NSU;
    QString Estorno;
    QString Rede;
    QString CartaoDebitoOuCredito;
    QString Sincronizado;
    QString HashTripa;
    int HashIncremento = 0;
    QString CodigoPagamento;
    QString TemTEF;
    QString ImprimeVinculado;
    QString Descricao;
    QString DataHoraTransacao;
    QString Finalizacao;
};

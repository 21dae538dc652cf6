#pragma once

#include "Currency.h"

#include <QString>

// A cash movement: a row of ECF_MOVIMENTO with the names of its shift, desk, operator
// and printer. Dates travel as "dd/mm/yyyy" (the reads write them so; opening and
// closing also take "yyyy-mm-dd"), times as "hh:nn:ss". Id 0 stands for no movement.
// Status "A" open, "T" the operator away (still open), "F" closed. IdEmpresa and
// Sincronizado are written on opening and not read back; TotalVendaDinheiro is not
// filled by the movement's controller; TotalTrocoReal is the change of the sales that
// were not cancelled. TotalVenda, TotalDesconto and TotalAcrescimo are those of the
// coupons not cancelled (TotalVenda their final value, as the closing report prints
// it); the other sale totals count every sale, so TotalFinal less TotalCancelado is
// TotalVenda.
struct TMovimentoVO {
    int Id = 0;
    int IdEmpresa = 0;
    int IdTurno = 0;
    int IdImpressora = 0;
    int IdOperador = 0;
    int IdCaixa = 0;
    int IdGerenteSupervisor = 0;
    QString DataAbertura;
    QString HoraAbertura;
    QString DataFechamento;
    QString HoraFechamento;
    Currency TotalSuprimento;
    Currency TotalSangria;
    Currency TotalNaoFiscal;
    Currency TotalVenda;
    Currency TotalDesconto;
    Currency TotalAcrescimo;
    Currency TotalFinal;
    Currency TotalRecebido;
    Currency TotalTroco;
    Currency TotalVendaDinheiro;
    Currency TotalTrocoReal;
    Currency TotalCancelado;
    QString Status;
    QString Sincronizado;
    QString IdentificacaoImpressora;
    QString DescricaoTurno;
    QString LoginOperador;
    QString NomeCaixa;
};

// A top-up of the movement (ECF_SUPRIMENTO); DataSuprimento "yyyy-mm-dd".
// Sincronizado is not stored. COO and SerieECF: its receipt's (0 and empty: none, stored
// as NULL).
struct TSuprimentoVO {
    int Id = 0;
    int IdMovimento = 0;
    QString DataSuprimento;
    Currency Valor;
    QString Sincronizado;
    QString Descricao;
    int COO = 0;
    QString SerieECF;
};

// A withdrawal of the movement (ECF_SANGRIA); DataSangria "yyyy-mm-dd"; COO and
// SerieECF as in TSuprimentoVO.
struct TSangriaVO {
    int Id = 0;
    int IdMovimento = 0;
    QString DataSangria;
    Currency Valor;
    QString Sincronizado;
    QString Descricao;
    int COO = 0;
    QString SerieECF;
};

// An amount declared at closing for one payment type (ECF_FECHAMENTO); TipoPagamento
// is the payment type's description.
struct TFechamentoVO {
    int Id = 0;
    int IdMovimento = 0;
    QString TipoPagamento;
    Currency Valor;
    QString Sincronizado;
};

// One total per payment means (of a day, a payment type or a declared amount).
struct TMeiosPagamentoVO {
    QString DataHora;
    QString Descricao;
    Currency Total;
};

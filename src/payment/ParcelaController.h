#pragma once

#include "ParcelaVO.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <optional>

// What the instalment and cheque dialogs stored for one payment line of a sale: the IDs
// of its receivables (CONTAS_PAGAR_RECEBER) and cheques (ECF_CHEQUE_CLIENTE). They belong
// to the line: removing the line, leaving the payment screen or cancelling the coupon
// removes them.
struct TContasDaLinha {
    QList<int> Receber;
    QList<int> Cheques;
    bool Vazia() const { return Receber.isEmpty() && Cheques.isEmpty(); }
};

// The receivables of the sales paid on account (CONTAS_PAGAR_RECEBER) and their
// instalments (CONTAS_PARCELAS) on the local connection, and the instalment contract
// printed on the fiscal printer.
class TParcelaController {
public:
    // Inserts the header; the answer is it with the Id of the new row. A database
    // error is logged and answers nothing.
    static std::optional<TContasPagarReceberVO> InserirCabecalho(const TContasPagarReceberVO& pParcelaCabecalho);
    // Inserts the instalments in list order (every column but ID and DATA_PAGAMENTO).
    // Database errors are raised.
    static void InserirDetalhe(const QList<TContasParcelasVO>& pListaParcelaDetalhe);
    // The receivable of sale IdVenda; none (IdVenda set to 0) when the sale has none
    // or on any error.
    static std::optional<TContasPagarReceberVO> RetornaCabecalhoDaParcela(int& IdVenda);
    // The instalments of receivable IdContas as the database returns them; none when
    // it has none or on any error.
    static std::optional<QList<TContasParcelasVO>> RetornaDetalheDaParcela(int IdContas);
    // Deletes on Db, in the caller's unit of work, the receivables (with their
    // instalments) and cheques of one payment line, or those of sale IdVenda (of every
    // line of its payment). Database errors are raised.
    static void ExcluiContasDaLinha(QSqlDatabase Db, const TContasDaLinha& Contas);
    static void ExcluiContasDaVenda(QSqlDatabase Db, int IdVenda);
    // Prints the instalment contract as management report 0 and records it in R06
    // ("RG"): the template "Banco\Contrato.txt" of the program folder (its lines
    // joined; the built-in text when missing) with its placeholders filled, the
    // instalment table and the signature. Printer errors are raised.
    static void ImprimeParcelas(const QString& Nome, const QString& CPF, const QString& COO, Currency ValorTotal,
                                const QList<TContasParcelasVO>& Lista);
    // The contract text: the template with <NomeCliente>, <CPFCliente>,
    // <QualificaEmpresa>, <COO>, <DataVenda> and <ValorTotalVenda> replaced.
    static QString TextoContrato(const QString& Nome, const QString& CPF, const QString& COO, Currency ValorTotal,
                                 const QDate& DataVenda);
};

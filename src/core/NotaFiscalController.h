#pragma once

#include "NotaFiscalCabecalhoVO.h"
#include "NotaFiscalDetalheVO.h"

#include <QList>
#include <QString>
#include <optional>

// Manual invoices (NOTA_FISCAL_CABECALHO with its items in NOTA_FISCAL_DETALHE) on
// FDataModule->Conexao(): written by the invoice entry screen, read back by it and
// by the fiscal files of a period. An invoice number identifies one stored invoice.
class TNotaFiscalController {
public:
    // The invoice of that number: every header column, DataEmissao as "YYYY-MM-DD"
    // ("0000-00-00" without a date). Nothing when no invoice has the number or the
    // read fails.
    static std::optional<TNotaFiscalCabecalhoVO> TabelaNotaFiscalCabecalho(const QString& Nota);
    // The items of header Id ordered by ID (without ECFIcmsST, TotalizadorParcial
    // and DescricaoUnidade); nothing when it has none or the read fails.
    static std::optional<QList<TNotaFiscalDetalheVO>> TabelaNotaFiscalDetalhe(int Id);
    // Stores the invoice in one transaction: the invoice already carrying its
    // number is deleted (items first), then the header and every item in list
    // order. DataEmissao is "dd/mm/yyyy" (or "yyyy-mm-dd"); DESC_NF stores "CPF"
    // for "CPF" and "NF" for anything else; ECF_ICMS_ST comes from each item's
    // TotalizadorParcial ("N1" "N", "F1" "F", "I1" "I", "Can-T" "CANC", a third
    // character "S" or "T" the four rate digits after it, anything else NULL).
    // Answers the new header ID, also set in the header's Id. Raises Exception with
    // the database's message when anything fails; nothing is changed then.
    static int InsereNotaFiscal(TNotaFiscalCabecalhoVO& NotaFiscalCabecalho,
                                const QList<TNotaFiscalDetalheVO>& ListaNotaFiscalDetalhe);
    // Deletes the invoice of that number, its items and its header in one
    // transaction; no such invoice: nothing. Raises Exception when it fails
    // (nothing deleted then).
    static void ExcluiNotaFiscal(const QString& Nota);
    // The headers whose DATA_EMISSAO lies in the period (dates "dd/mm/yyyy" or
    // "yyyy-mm-dd", both included), ordered by ID, each with its customer's
    // CPF_CNPJ (empty when the customer row is missing), DataEmissao "dd/mm/yyyy",
    // and NumOrdemInicial / NumOrdemFinal the numbers of the period's headers of
    // the smallest and of the largest ID. Nothing when none, on bad dates or on failure.
    static std::optional<QList<TNotaFiscalCabecalhoVO>> ConsultaNFCabecalhoSPED(const QString& DataInicio,
                                                                                const QString& DataFim);
    // As ConsultaNFCabecalhoSPED for the cancelled headers (CANCELADA 'S'), without
    // the order numbers.
    static std::optional<QList<TNotaFiscalCabecalhoVO>> ConsultaNFCabecalhoCanceladasSPED(const QString& DataInicio,
                                                                                         const QString& DataFim);
    // The items of header Id as TabelaNotaFiscalDetalhe (without Sincronizado), each
    // with its product's unit name in DescricaoUnidade.
    static std::optional<QList<TNotaFiscalDetalheVO>> ConsultaNFDetalheSPED(int Id);

    // The ECF_ICMS_ST stored for a partial totaliser; empty: NULL.
    static QString IcmsSTDoTotalizador(const QString& TotalizadorParcial);
};

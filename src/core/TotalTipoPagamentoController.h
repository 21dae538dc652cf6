#pragma once

#include "MovimentoVO.h"
#include "TotalTipoPagamentoVO.h"

#include <QList>
#include <QString>
#include <optional>

// The payments of the sales (ECF_TOTAL_TIPO_PGTO) and the payment-means totals, on
// FDataModule->Conexao().
//
// Storing a payment: one insert (the ID from the insert itself) with the sale
// (ID_ECF_VENDA_CABECALHO: the payment's own when above 0, else as the operation
// says), the type, amount, NSU, reversal, network and card kind (NSU, REDE and
// CARTAO_DC NULL when empty), the configured printer's serial (SERIE_ECF), MFD
// (MF_ADICIONAL) and model (MODELO_ECF) read again for each payment, COO, CCF and GNF
// (the payment's own when above 0, the payment screen having read the coupon's
// counters; else as the operation says, from the printer's current ones: a counter
// that is not a number counts as 0), USUARIO gIdOperador, HASH_TRIPA the MD5 of the
// stored SERIE_ECF, COO, CCF, GNF and "0", and HASH_INCREMENTO -1.
class TTotalTipoPagamentoController {
public:
    // Stores one payment (counters: the current ones); its Id gets the new row's.
    // Silent on failure.
    static void GravaTotalTipoPagamento(TTotalTipoPagamentoVO& TotalTipoPagamento);
    // Stores each payment in order (counters: the current ones minus 1); each Id gets
    // its new row's. The first failure ends the walk silently.
    static void GravaTotaisVendaPRE(QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento);
    // Walks FDataModule->cdsTotalVEnda from its current row to the end and stores the
    // card rows (TEMTEF "S"; COO the current one minus 1); after each, COOTEF is its
    // COO and PIDTEF its new ID. The list is not read. The first failure ends the walk.
    static void GravaTotaisVendaTEF(const QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento = {});
    // Walks FDataModule->cdsTotalVEnda from its current row to the end and stores every
    // row: a row without its sale takes the largest ECF_VENDA_CABECALHO ID (read once);
    // COO of a card row the current one minus 1, of another row COOTEF when it is 1 or
    // more, else the current one. The list is not read. The first failure ends the walk.
    static void GravaTotaisVenda(const QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento = {});
    // Stores the current row of FDataModule->cdsTotalVEnda alone, as the walks above
    // store it: a card row (TEMTEF "S") as GravaTotaisVendaTEF, any other as
    // GravaTotaisVenda. False, silently, when there is no current row or it fails.
    static bool GravaLinhaVenda();

    // Totals per issue date ("dd/mm/yyyy") of the invoices (NF-e/NFC-e view, manual
    // invoice view), Descricao "DINHEIRO"; IdImpressora is not used. Dates "dd/mm/yyyy".
    static std::optional<QList<TMeiosPagamentoVO>> MeiosPagamentoNFe(const QString& DataInicio, const QString& DataFim,
                                                                      int IdImpressora);
    static std::optional<QList<TMeiosPagamentoVO>> MeiosPagamentoNF(const QString& DataInicio, const QString& DataFim,
                                                                     int IdImpressora);
    // The printer's payment totals per day and description, top-ups left out.
    static std::optional<QList<TMeiosPagamentoVO>> MeiosPagamento(const QString& DataInicio, const QString& DataFim,
                                                                   int IdImpressora);
    // The printer's finished sales' payments summed per payment type, ordered by
    // description; DataHora empty.
    static std::optional<QList<TMeiosPagamentoVO>> MeiosPagamentoTotal(const QString& DataInicio, const QString& DataFim,
                                                                        int IdImpressora);
    // Tipo 1: the payments of the movement's sales that were not cancelled, per
    // payment type and sale date ("dd/mm/yyyy"); any other Tipo: the amounts declared
    // at closing per payment type, DataHora "DATA".
    static std::optional<QList<TMeiosPagamentoVO>> EncerramentoTotal(int IdMovimento, int Tipo);

    // The number of stored payments; 1 when the count cannot be read, so that a
    // caller that refuses to work while payments exist also refuses then.
    static int QuantidadeRegistroTabela();

    // The payments of header IdCabecalho with their type's description, ordered by
    // type: Id, IdVenda, IdTipoPagamento, Valor, NSU, Estorno, Rede,
    // CartaoDebitoOuCredito and Descricao.
    static std::optional<QList<TTotalTipoPagamentoVO>> RetornaMeiosPagamentoDaUltimaVenda(int IdCabecalho);
};

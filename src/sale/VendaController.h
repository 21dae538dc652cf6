#pragma once

#include "VendaVO.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The sale in the local database (FDataModule->Conexao()): the header in
// ECF_VENDA_CABECALHO, the items in ECF_VENDA_DETALHE, their payments' reversal in
// ECF_TOTAL_TIPO_PGTO, and the copy of a sale as a manual invoice.
//
// Integrity columns. Every write sets HASH_INCREMENTO -1 (the table's trigger stores
// 0), except the header insert of IniciaVenda. HASH_TRIPA is the MD5
// (Biblioteca::HashMd5Texto) of, with no separator:
//   item:   SERIE_ECF, COO, CCF, GTIN, Q(QUANTIDADE), V(VALOR_UNITARIO), V(TOTAL_ITEM),
//           TOTALIZADOR_PARCIAL, CANCELADO, "0"
//   header: ID, CCF, COO, V(VALOR_FINAL), SERIE_ECF, STATUS_VENDA, CUPOM_CANCELADO, "0"
// where V and Q are Biblioteca::FormataQuantidadeValor of kinds "V" and "Q". A hash is
// always computed over the values the row holds once written, except the item insert,
// which takes the item's TotalItem. The printer's counters are read from
// FDataModule->ZIVoECF: NumCCF (0 when it is not a number) and NumCupom (the COO; a
// text that is not a number fails the operation).
//
// Each operation catches its own failures and answers nothing / false / silence, as
// said below; where several writes belong together they run in one transaction.
class TVendaController {
public:
    // Inserts the header: STATUS_VENDA, CFOP, COO, CCF, DATA_VENDA, HORA_VENDA,
    // NOME_CLIENTE and CPF_CNPJ_CLIENTE from it; ID_ECF_MOVIMENTO IdMovimento; ID_CLIENTE
    // and ID_ECF_PRE_VENDA_CABECALHO (NULL when 0); SERIE_ECF, MFD and MODELO of the
    // configured printer record (gConfiguracao.IdImpressora); TP_DESCTO and TP_ACRES
    // "V"; VALOR_VENDA, VALOR_FINAL and TOTAL_PRODUTOS ValorVenda; INTEGRADOR "C".
    // Answers &Venda with Id set to the new row's; nullptr on failure.
    static TVendaCabecalhoVO* IniciaVenda(TVendaCabecalhoVO& Venda);

    // Inserts one item with the printer's current COO and CCF, the configured printer's
    // serial, MFD and model, VALOR_TOTAL and TOTAL_ITEM = ValorTotal, CANCELADO "N",
    // ECF_ICMS_ST by ECFICMS and the totaliser ("NN" N, "FF" F, "II" I; a taxed or
    // service totaliser its four rate digits; "Can-T" CANC; else TaxaICMS as a plain
    // number), TAXA_ICMS 0 for "II" and "NN", ID_OPERADOR gIdOperador (3 when 0), the
    // item's own DESCONTO and ACRESCIMO (ValorTotal already net of them).
    // Answers &Item with Id set; nullptr on failure (no row).
    static TVendaDetalheVO* InserirItem(TVendaDetalheVO& Item);

    // Spreads the header's discount (or, without one, its surcharge) over the live items
    // and totals the taxes into the header (BaseICMS, ICMSOutras, ICMS, ISSQN,
    // IcmsIsento, IcmsNaoTributado, IcmsSubstituicao). Shares, bases and taxes are cut
    // to gDecimaisValor decimals; what the cuts leave goes to the first live item of the
    // live totaliser with the largest total. With AtualizaItens the items' shares are
    // stored (AtualizaItens). Answers &Venda; nullptr on failure.
    static TVendaCabecalhoVO* CalculaImpostos(TVendaCabecalhoVO& Venda, bool AtualizaItens);
    // Stores BASE_ICMS, ICMS, ISSQN, DESCONTO_RATEIO and ACRESCIMO_RATEIO of each item,
    // all in one transaction; silence on failure (nothing stored).
    static void AtualizaItens(const QList<TVendaDetalheVO>& Itens);

    // Closes the sale once the payment screen is done with it (StatusVenda "F", or "C"
    // for a sale that failed). See the source for the steps.
    static void EncerraVenda(TVendaCabecalhoVO& Venda);
    // A coupon issued without the payment screen (the day end's fuel coupons) stored as
    // sold, on Db in the caller's transaction: STATUS_VENDA "F", CUPOM_CANCELADO "N" and
    // the header's hash over what it holds. Raises Exception on failure.
    static void GravaCupomFechado(QSqlDatabase Db, int IdVenda);
    // The instalment contract of a sale closed and committed (not of a failed one, "C"),
    // as a management report: called once, after the commit, so that a write tried again
    // or a sale resumed after a stop does not print it twice. Failures are logged.
    static void ImprimeContrato(const TVendaCabecalhoVO& Venda);

    // The live items of the open sale (STATUS_VENDA "A"); none when there is no open
    // sale. An open sale without live items is cancelled (and the coupon the printer
    // holds, if any) and answers none.
    static std::optional<QList<TVendaDetalheVO>> VendaAberta();
    // Every item of the open sale, cancelled ones too, with their numbers, in order.
    static QList<TVendaDetalheVO> ItensDaVendaAberta();
    // A resumed sale re-sold in a new coupon: the header and every item of Venda get
    // the new coupon's COO and CCF (in Venda too) with their hashes recomputed, the live
    // items the numbers 1..n they were sold again under, in one
    // transaction; silence on failure (nothing changed).
    static void RenumeraVendaAberta(TVendaCabecalhoVO& Venda, int COO, int CCF);
    // True when a sale is open. A read that fails raises Exception (with the database's
    // message): it is never "no open sale", which would cancel the printer's coupon.
    static bool VendaAberta(const QString& p);
    // The highest item number stored for sale IdVenda, cancelled items included (0: none).
    static int UltimoItem(int IdVenda);
    // The items (cancelled ones too) of the sales with problems ("P"), after the last
    // sale was cancelled (CancelaVendaAnterior); none when there is no such sale.
    static std::optional<QList<TVendaDetalheVO>> VendaComProblemas();

    // Cancels the sale in progress: header "C", CUPOM_CANCELADO "S", VALOR_VENDA,
    // VALOR_FINAL and VALOR_CANCELADO = ValorVenda; each listed item's totaliser
    // "Can-T" (in the list too, whose Cancelado becomes "S"; the rows keep CANCELADO,
    // COO and CCF); its payments reversed (ESTORNO "S"). One transaction; silence on failure.
    static void CancelaVenda(TVendaCabecalhoVO& Venda, QList<TVendaDetalheVO>& Itens);
    // Gives back to any till the back-office documents that fed sale Venda (its pre-sale
    // and DAV, the pre-sales of a list or of the tables loaded into it): its coupon was
    // cancelled. Failures are only logged.
    static void LiberaDocumentos(const TVendaCabecalhoVO& Venda);
    // Cancels one item: CANCELADO "S", totaliser "Can-T", COO and CCF the printer's
    // current ones; a fuel item's fueling pending again with it. The object gets "Can-T"
    // and "S" even when the rest fails. Answers how many fuelings were given back.
    static int CancelaItem(TVendaDetalheVO& Item);
    // True when the coupon of the last sale (largest ID) was cancelled.
    static bool CupomJaFoiCancelado();
    // Cancels the last sale when it is finished ("F") or has problems ("P"): the coupon
    // on the printer (unless already cancelled; a refusal answers false with nothing
    // changed), then in one transaction the header "C" with VALOR_CANCELADO =
    // VALOR_FINAL, its items' totaliser "Can-T", its payments reversed and its COO
    // queued in CANCELADOS. False when nothing was cancelled.
    static bool CancelaVendaAnterior();
    // At start-up: an item or previous coupon cancellation noted before its printer
    // command and left unfinished is completed in the database when the printer shows it
    // done, and forgotten otherwise (kept while the printer does not answer). True when a
    // previous sale's cancellation was completed.
    static bool ConcluiOperacaoPendente();

    // The header of the open sale; without one, that of the last sale (largest ID), the
    // one just closed or cancelled; without any sale, an empty header (numbers 0, texts
    // empty, DataVenda "0000-00-00"). SerieEcf, imposto, imposto_ESTADUAL and
    // HashIncremento are not read. None on failure.
    static std::optional<TVendaCabecalhoVO> RetornaCabecalhoDaUltimaVenda();
    // Every item (cancelled ones too) of header IdCabecalho; none on failure.
    static std::optional<QList<TVendaDetalheVO>> RetornaDetalheDaUltimaVenda(int IdCabecalho);

    // Sets the sale's customer; silence on failure.
    static void AlteraClienteNaVenda(int IdVenda, int IdCliente, const QString& CpfCnpj, const QString& NomeCliente);
    // Stores the open sale's subtotal discount and surcharge (amounts and rates) in its
    // header, so a resumed sale finds them; the header's integrity values do not
    // change. False when the sale is not open or on failure (nothing stored).
    static bool GravaDescontoAcrescimo(const TVendaCabecalhoVO& Venda);
    // Stores the DAV being loaded into the open sale (ID_ECF_DAV) before its items, so a
    // resumed sale knows it. False when the sale is not open or on failure.
    static bool GravaDAVDaVenda(int IdVenda, int IdDAV);
    // The same for the pre-sale being loaded (ID_ECF_PRE_VENDA_CABECALHO), so a resumed
    // sale closes it.
    static bool GravaPreVendaDaVenda(int IdVenda, int IdPreVenda);

    // ---- the documents a sale carries: its header's pre-sale and DAV, and the rows of
    // ECF_VENDA_DOCUMENTO, written as they are loaded (before the load's note) and with
    // the sale when it is stored. The closes a note asks for are held against them: a
    // note is acted on only for what its sale carries.
    struct TContaCarregada {
        QString Tipo;  // TIPO_COMANDA
        int IdEmpresa = 0;
        int Id = 0;
        bool operator==(const TContaCarregada&) const = default;
    };
    struct TDocumentosCarregados {
        QList<int> PreVendas;  // ids
        QList<int> DAVs;       // their header rows (DAV_CABECALHO.ID)
        QList<TContaCarregada> Contas;
        // False on a local database without ECF_VENDA_DOCUMENTO (a MySQL one made before
        // it): only the header's pre-sale and DAV are known.
        bool Completos = true;
    };
    // Adds to sale IdVenda, on Db (in the caller's transaction, if any), what Documentos
    // holds that the sale does not carry yet. Without the table only a warning is
    // logged. Raises on a failed statement.
    static void GravaDocumentosCarregados(QSqlDatabase Db, int IdVenda, const TDocumentosCarregados& Documentos);
    // What sale IdVenda carries. Raises on a failed read.
    static TDocumentosCarregados DocumentosCarregados(int IdVenda);
    // Whether a sale of the local database that was not cancelled (open, finished, paid
    // with problems) carries pre-sale Id (DAV row Id with DAV). Raises on a failed read.
    static bool DocumentoDeVenda(bool DAV, int Id);

    // The NSUs (trimmed) of the card payments not reversed of the last sale (largest ID)
    // when it is finished ("F"); none otherwise. A read that fails raises Exception (with
    // the database's message): it is never "no cards", which would undo them.
    static QStringList CartoesDaUltimaVendaFinalizada();
    // True when movement IdMovimento has a sale.
    static bool RealizouVenda(int IdMovimento);

    // Copies sale IDVENDAC (decimal text) into a manual invoice of series "D" under
    // NUMERO, HORAEMISSAO (stored as it is) and DATAEMISAO ("dd/mm/yyyy"), one invoice
    // item per sale item. IDVENDAD is not used. Raises Exception, with nothing
    // written, when the id or the date is not valid or no sale has that id; a database
    // failure raises too, with nothing written (one transaction).
    static void GRAVANOTAMANUAL(const QString& IDVENDAC, const QString& IDVENDAD, const QString& NUMERO,
                                const QString& HORAEMISSAO, const QString& DATAEMISAO);
};

#pragma once

#include "Currency.h"
#include "PreVendaVO.h"

#include <QDate>
#include <QSqlDatabase>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <optional>

struct TDavCabecalhoVO;

// An open account of the ordering program left from an earlier day (COMANDA_CABECALHO):
// its key (kind, company, number), TOTAL and items (IdPreVenda the number).
struct TContaPendente {
    QString Tipo;
    int IdEmpresa = 0;
    int Id = 0;
    Currency Total;
    QList<TPreVendaDetalheVO> Itens;
};

// A tab open at the day end, as the "MESAS ABERTAS" report lists it: its number, its
// opening ("dd/mm/yyyy hh:nn:ss") and its total.
struct TMesaAberta {
    int Id = 0;
    QString Abertura;
    Currency Total;
    // Why the day end left it (another till sells it ...), printed under it; empty when
    // it did not.
    QString Observacao;
};

// The pre-sales of the back office (PRE_VENDA_CABECALHO, PRE_VENDA_DETALHE): loading
// them into the sale and closing them with the coupon. Every statement runs on the
// data module's back-office connection.
class TPreVendaController {
public:
    // The items of the pre-sales listed in Id (numbers joined by "|", empty pieces
    // dropped) whose state is none of "E", "M" and "C" and that this till holds or takes
    // now (ReservaPreVenda); the others in the list contribute nothing. nullopt when none of them is loadable, when they have no
    // items, or on any failure. Sets, from the loadable pre-sales: gDescontoPreVenda
    // and gAcrescimoPreVenda (sums of DESCONTO and ACRESCIMO, set also when there are
    // no items), gDescontoCarregado and gAcrescimoCarregado (the same sums), and from
    // the first of them gClienteCarregado (created when null: ID_PESSOA,
    // NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, empty as "0"), gObservacaoPreVenda
    // (OBS, or "Atendimento da Mesa Nº " + MESA + " / " + OBS for a table) and
    // gFormaPagamentoPreVenda (FPGTO, 0 when absent).
    static std::optional<QList<TPreVendaDetalheVO>> CarregaPreVenda(const QString& Id);
    // The first pre-sale listed in Id (as CarregaPreVenda reads the list) that is pending
    // and has no item; 0 when none is, or on a failure (logged).
    static int PreVendaSemItens(const QString& Id);

    // Marks the pending pre-sale emitted by the coupon: SITUACAO "E", CCF and COO (the
    // coupon's counters; a back office without the COO column gets the CCF only), unless
    // another till holds it. True also when it already holds exactly that (a close tried
    // again). False when there is no such row, it is no longer pending (closed by another
    // coupon, merged, cancelled), another till holds it or it cannot be written.
    static bool FechaPreVenda(int Id, int CCF, int COO);

    // ---- the claim of a till that sells a pre-sale (see ReservaDocumento): CarregaPreVenda
    // loads only the pre-sales this till holds or can take now; the others stay out.
    // Takes the pending pre-sale Id for this till (ReservaDocumento::Terminal()): true when
    // it is pending and this till holds it; false when another till holds it, it is no
    // longer pending, or on a failure.
    static bool ReservaPreVenda(int Id);
    // The same on Db for the till named Terminal.
    static bool ReservaPreVenda(QSqlDatabase Db, int Id, const QString& Terminal);
    // Releases this till's claim on the pending pre-sale Id (the sale that loaded it was
    // cancelled); failures are only logged.
    static void LiberaPreVenda(int Id);
    // The other till that holds the pending pre-sale Id ("caixa 2 (ECF BE0123)"); empty
    // when none does or on a failure (logged).
    static QString CaixaDaPreVenda(int Id);

    // ---- coupons issued without an operator (the fiscal printer's date and time,
    // payment type 1 and the printer's first payment method). Each account, pre-sale
    // or fueling changes state only once its own coupon is closed: a failure leaves
    // the rest pending for the next run.

    // Day end: one coupon per local account of any kind (COMANDA_CABECALHO "ABERTA":
    // table, counter, card, delivery ...) opened on DataMovimento or before, but the one
    // a sale of this till sold whose close is still noted (CargaDaVenda: settled first,
    // TFCaixa::ConcluiCargaAnterior, and left open while it cannot be). Every failure
    // ends it silently.
    static void EmiteMesasPendentes(const QDate& DataMovimento);
    // Day end: one coupon per table of the map (the back office's open order lines,
    // TBCOMANDA_DETALHE "A") opened on DataMovimento or before, of what was ordered
    // (the lines and their paid extras, as the table's close sells them; no service,
    // cover charge or discount, which only the close decides); then the sale "F" with its
    // payment row, and the table's lines sold and its open headers "F" in the back
    // office. Each table is claimed first, as a load claims a pre-sale: its pending
    // pre-sales taken for this till (ReservaDocumento), and closed with its coupon. A table
    // another till holds a pre-sale of, that a coupon of this till sold and whose close
    // the back office has not taken yet (DocumentosVendidos, tried again first), or that
    // the back office shows sold (an emitted pre-sale of it holds some of its open lines,
    // TComandaController::LinhasDaPreVenda: a till between its coupon and that close) is
    // left alone: the answer names those tables with what the open-tables report says of
    // them.
    // Each table is noted before its sale is stored, as the accounts are: one a stop left
    // with its coupon closed is closed with that coupon at the next run, never printed
    // again. A table that fails (a product the till cannot find) stays open, its claim
    // given back, and the next one is issued; failures are logged.
    static QMap<int, QString> EmiteMesasDoMapa(const QDate& DataMovimento);
    // The tabs open now, local accounts of COMANDA_CABECALHO ("ABERTA") and tables of the
    // map, ordered by number; a table of the map opens at its first line. Raises on a
    // database failure.
    static QList<TMesaAberta> MesasAbertas();
    // One coupon per account of Contas with its items; the sale "F"; then, in one
    // transaction with the sale's close and its payment row (USUARIO gIdOperador, 3 when
    // 0), the account "FECHADA" with the coupon, its S2 row, its own items and payments
    // deleted (its kind, company and number). The account is noted in the program
    // folder before its sale is stored: an issue a stop or a failure interrupts is
    // followed on the printer at the next day end before anything else (the coupon
    // closed closes the account, never printed again; a coupon cancelled or never opened
    // takes its sale out and the account is issued again). Failures leave with the error.
    static void EmiteMESASPendentes(const QList<TContaPendente>& Contas);

    // Day end: the pending pre-sales ("P") of the back office dated before
    // DataMovimento, each taken for this till (one another till holds is left alone),
    // issued and cancelled, then "C". Silent on failure.
    static void CancelaPreVendasPendentes(const QDate& DataMovimento);
    // Each pre-sale of Cabecalhos issued (with its customer) and cancelled: the sale
    // "C", its payment reversed, the pre-sale "C" unless it is no longer pending (a
    // merged one). Each is noted in the program folder before its sale is stored: an
    // issue a stop or a failure interrupts is followed on the printer at the next run
    // before anything else (a paid coupon the printer has not cancelled is cancelled then,
    // never twice; a coupon cut short or never opened leaves the pre-sale pending). Each
    // coupon sells the pre-sale's live items and is paid the printer's total; one without
    // live items prints nothing. What a merge's trace a stop cut short left (MesclaEmCurso)
    // is issued and cancelled first; one of those that fails has its coupon settled and the
    // others go on: it stays noted when the printer did not answer, and otherwise leaves
    // the note, the manager told (it is not opened and cancelled again at every start).
    // Printer failures leave with the error.
    static void CancelaPreVendasPendentes(const QList<TPreVendaCabecalhoVO>& Cabecalhos,
                                          const QList<TPreVendaDetalheVO>& Itens);
    // The pre-sale with that ID, when pending and taken for this till, issued and
    // cancelled, then "C". Silent on failure.
    static void CancelaPreVendasPendentes(int Id);

    // One coupon per pending fueling (STATUS 0): the sale "F", then, in one transaction
    // with the coupon's payment row, the fueling booked on its tank and nozzle, "Cupom
    // Emitido" with the coupon's COO and serial. Each fueling is noted before its sale is
    // stored: one whose coupon a stop left closed is booked with that coupon at the next
    // run, never sold again; one whose coupon was cancelled or never opened is issued
    // again. Unless gEmIntervencao is "S", gMovimento is read again and the loss check
    // runs on each nozzle with fuelings. Printer failures leave with the error.
    static void EmiteABAPendentes();

    // The coupon of the fuel lost by nozzle id id_bico (volume litres at the nozzle's
    // price), asked by the totaliser loss check; the loss is then recorded as a
    // fueling of that coupon, between the meters EncerranteInicial and EncerranteFinal
    // it was charged for, and booked on the tank, in one transaction with its payment
    // row, noted as the fuelings are.
    static void EmiteCupomPerda(int id_bico, double volume, double EncerranteInicial = 0, double EncerranteFinal = 0);

    // The automatic coupon order file "vc01.txt" of folder CAMINHO (names matched
    // without regard to case): renamed to "rem01.txt", sold line by line on the
    // printer, stored (sale "C", payment reversed) and deleted. Nothing happens without
    // the file; a file that cannot be renamed waits for the next call.
    static void EmiteCupomAUTO(const QString& CAMINHO);

    // ---- merging
    // The pre-sales of Cabecalhos, each taken for this till as a load takes it
    // (ReservaDocumento), become "M" and one new pending pre-sale holds Itens (numbered
    // 1..n), with the truncated sums of their SUBTOTAL, VALOR, DESCONTO and ACRESCIMO, in
    // one back-office transaction; then each merged pre-sale is issued and cancelled on
    // the printer and the new one is loaded into the sale screen. Raises, with nothing
    // written, when the merge fails: a pre-sale another till holds (the refusal names
    // that till), one a coupon of this till sold whose close is still noted
    // (DocumentosVendidos), or one no longer pending.
    static void MesclaPreVenda(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens);
};

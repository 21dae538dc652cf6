// The journal of what the printer was asked to do, and the start's settle of it.
//
// Every coupon the till issues without an operator (the day end's accounts, tables of the
// map, pre-sales and fuelings, a fuel loss, and the claim of a station's loss) is noted
// here before its sale is stored, with the printer's counters before it; the note names
// the sale once it is stored, before the coupon opens, and goes once the document the
// coupon sells followed it. A stop in between leaves the note: the next run of the same
// batch, or the next start, reads the printer and the database against it (what became
// of the coupon, which sale is its own) and settles the document as the printer says:
// closed with the coupon already printed (never printed again), or undone and left to be
// issued again. What the till must tell the cashier about a sale it stored on its own is
// kept here too, from the store until the message was answered.
//
// Each kind of note is one small file of the program folder, written whole and synced
// (a temporary file renamed over it, the folder synced) and removed once done, so that a
// stop leaves the old note or the new one, never a part; the files and their lines are
// those the till has always written, so the notes an earlier version left are read and
// settled as they stand.
//
// The start settles the journal in fixed phases beside the printer check (AcertaImpressora,
// then AcertaVenda once the operator is in); each phase that fails is logged and leaves
// its notes for the next start, and never skips the printer check.
#pragma once

#include "VendaVO.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TFCaixa;

namespace DiarioImpressora {

// The kinds of coupon note, each its file and its key:
//  tnConta          "ContaEmCurso.txt"          account kind;company;number
//  tnMesaDoMapa     "MesaDoMapaEmCurso.txt"     MAPA[:pre-sale[:pre-sales]];table;last order
//                                               line (the pre-sale the day end closed the
//                                               table's lines into before its coupon, 0 on a
//                                               back office that keeps no line's pre-sale or
//                                               no claim; then the pending pre-sales of the
//                                               table its claim took, "|"-joined, which the
//                                               coupon sells with it)
//  tnPreVenda       "PreVendaEmCurso.txt"       pre-sale (issued and cancelled)
//  tnAbastecimento  "AbastecimentoEmCurso.txt"  fueling
//  tnPerda          "PerdaEmCurso.txt"          nozzle id;volume[|opening meter|closing meter]
//  tnPerdaReservada "PerdaReservada.txt"        nozzle id;the starts of the stretches a
//                                               station's till claimed for its loss ("|")
enum TTipoNota { tnConta, tnMesaDoMapa, tnPreVenda, tnAbastecimento, tnPerda, tnPerdaReservada };

// One note: "<key>;COO;CCF;cancelled coupons;sale", the key naming the document, then the
// coupon's COO and CCF to come, the printer's count of cancelled coupons before it and the
// id of the sale stored for the coupon (0 until it is: the note is written again with it
// before the coupon opens).
struct TNotaCupom {
    QStringList Chave;
    int Coo = 0;
    int Ccf = 0;
    int Cancelados = 0;
    // The sale's id; 0 before it was stored (its coupon never opened), -1 in a note
    // written before notes named their sale.
    int IdVenda = 0;
};

// The file of a kind's note (a name of the program folder).
QString Arquivo(TTipoNota Tipo);

// The next coupon's note for the document Chave, from the printer's counters.
TNotaCupom ProximoCupom(const QStringList& Chave = {});
// Writes the note of kind Tipo, synced; raises on failure.
void Anota(TTipoNota Tipo, const TNotaCupom& Nota);
// The note of kind Tipo; none without it (an unreadable one is removed, logged).
std::optional<TNotaCupom> Le(TTipoNota Tipo);
// Removes the note of kind Tipo (the folder synced).
void Esquece(TTipoNota Tipo);
// The kinds whose note is there, in the order the start settles them.
QList<TTipoNota> Pendentes();

// ---- what became of a noted coupon

// What became of a noted coupon on the printer. A coupon of the note still open is
// cancelled now (dsCancelado). Never opened: the CCF was not reached. Cancelled: the
// printer counts a cancelled coupon more (or, free on it, tells the cancellation as its
// last document). Otherwise closed as a sale; Ultimo tells whether it is still the
// printer's last document (the printer free on its COO and CCF), which can be cancelled.
// A printer whose COO is behind the note (another memory) raises: the note stays.
enum TDesfecho { dsNaoAberto, dsFechado, dsCancelado };
TDesfecho Desfecho(const TNotaCupom& Nota, bool& Ultimo);

// The stored sale of a noted coupon, with whether it has a payment row: the sale the note
// names (its id, in Status); for a note that names none, a sale of its COO, CCF, the
// printer's serial and Status that holds neither items nor payment (stored before a stop
// kept its coupon from opening); for a note from before notes named their sale, the one
// sale of its COO on the printer. NaoImpresso: the coupon cannot have been printed: the
// note names no sale, or another stored sale of the printer (with items or payments, the
// cashier's say) holds its COO.
struct TVendaDaNota {
    TVendaCabecalhoVO Venda;
    bool Paga = false;
    bool NaoImpresso = false;
};
std::optional<TVendaDaNota> VendaDaNota(const TNotaCupom& Nota, const QString& Status);
// Desfecho of the coupon of Venda: never opened, without asking the printer more than
// whether it is behind the note, when Venda.NaoImpresso.
TDesfecho DesfechoDaVenda(const TNotaCupom& Nota, const TVendaDaNota& Venda, bool& Ultimo);

// ---- the settle

// The note of kind Tipo followed on the printer and settled now, as the start would (the
// batches settle their own before they note the next one): a coupon closed as a sale
// closes its document with it (an account, a table of the map with its claim, a fueling
// or a loss booked; a pre-sale's coupon, still the printer's last document, cancelled
// with the pre-sale); a coupon cancelled, or never opened, undoes its sale and leaves the
// document to be issued again (a table's claim, a fueling's, given back; a station's
// loss stretches given back unless a coupon charged them). The note goes once settled;
// a failure raises and leaves it for the next run.
void Acerta(TTipoNota Tipo);

// The account and the table of the map a stop left half issued, settled so that the sale
// and payment they left are in place before a movement is closed or a day's registers
// are written. Failures are logged.
void AcertaContas();

// Whether the printer that answers is the till's (the configured serial, or one that
// tells none): what it counts speaks of this till's coupons. When not, or when it cannot
// be read, the settle named Acerto waits (logged).
bool ImpressoraDoCaixa(const char* Acerto);

// Every coupon note, settled as above (AcertaContas, then the pre-sale, the rest of a
// merge's trace, the fueling, the loss and the station's loss claim), and a sale stored
// with the printer's next COO and CCF for a coupon a stop kept from opening taken out.
// Not on a printer of another serial than the configured one: its counters say nothing of
// this till's coupons, and the notes stay. Failures are logged, the notes kept.
void AcertaCupons();

// At the start, before any operator, in this order: on the till's own printer
// (ImpressoraDoCaixa), the back-office documents an earlier run sold and could not close
// (DocumentosVendidos::Conclui), so that a registers file the start writes for a day
// closed without the back office lists them sold by their coupons; the registers a Z's
// store refused (UECF::CompletaRegistrosZ); the coupon notes (AcertaCupons, before the printer's
// counters are held against the database's; its failure logged); the printer check
// (UECF::ConfereImpressora); on a printer the till accepts, the printer's state
// (TFCaixa::VerificaEstadoImpressora: an open coupon no sale holds cancelled, a receipt
// or report left open ended) and the Z's notes (UECF::RetomaReducaoZ). Failures of those
// reach the caller.
void AcertaImpressora(TFCaixa& Caixa);

// At the start, once the open sale was resumed: the back-office documents an earlier run
// sold and could not close (DocumentosVendidos::Conclui), then what this till holds in
// the back office and no sale of it carries given back (ConfereReserva::DevolveSobras:
// a load a stop cut short before its sale opened, a release that failed); a fueling a stop left between
// its claim and its booking; the resumed sale whose coupon the printer closed before the
// sale was stored, stored paid from the printer (AcertaCupomFechado); last, the notices
// kept for the cashier (MostraAvisos). Failures are logged.
void AcertaVenda(TFCaixa& Caixa);

// The resumed sale (TFCaixa::CupomFechadoNaRetomada) whose coupon the printer closed
// before the sale was stored: stored paid from the printer (the payment screen unshown,
// no drawer, no change shown again), the cashier told by the store's own notice; one
// whose payments the printer does not tell (and the operator did not confirm) stays on
// the screen, the cashier told to enter them with F7.
void AcertaCupomFechado(TFCaixa& Caixa);

// ---- the notices to the cashier (AvisosAoCaixa.ini: one section "VENDA<id>" a sale with
// its coupon and printer, COO and SERIE; "MOSTRADO<id>" appended once it was answered)

// Notes (synced to disk) that sale IdVenda, stored paid from the printer at a restart,
// is to be told to the cashier (TFCaixa::MensagemCupomPagoNaRetomada), before the
// transaction that stores the sale finished is confirmed (its row read on the same
// connection). A write that fails is logged; the notice is then still shown by this run.
void AnotaAviso(int IdVenda);

// Shows the kept notices of the sales the database holds finished, each once, its
// message made from the sale's row (coupon, payments, change), and forgets each once it
// was answered (a few bytes appended, whatever the file holds). A notice of a sale still
// open waits for its store. A file above a small bound (16 KiB), or with anything but
// notices of this till's sales finished or open under the notice's coupon and printer, is
// set aside as "AvisosAoCaixa-recusado-<time>.ini" and logged (the good notices go on). A
// database that cannot be read keeps them all for later; a program asked to end (a
// signal) shows no more.
void MostraAvisos();

// The sales with a message kept (noted on disk or in this run), in order.
QList<int> AvisosPendentes();

}  // namespace DiarioImpressora

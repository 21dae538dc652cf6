#pragma once

#include <QList>
#include <QString>

// The back-office documents a paid coupon sold (pre-sales, DAVs, the order lines of the
// restaurant tables whose pre-sales it sold), noted in the program folder (synced) before
// the sale is stored finished and kept until the back office holds them closed with the
// coupon's CCF and COO. A close the back office refuses or misses (the back office down, a stop in
// between) is tried again at the next sale, the next start, a load and the day end, until
// it is done; meanwhile the document is never loaded again on this till (it is held by
// it) and never cancelled as pending at the day end.
namespace DocumentosVendidos {

struct TVendidos {
    int IdVenda = 0;  // the local sale (ECF_VENDA_CABECALHO)
    int COO = 0;
    int CCF = 0;
    QList<int> PreVendas;
    QList<int> DAVs;  // their header rows (DAV_CABECALHO.ID)
    // The order lines (TBCOMANDA_DETALHE ids) of the tables the sale sold, as noted when
    // their pre-sales were loaded: these are closed, never a line ordered since.
    QList<int> Linhas;

    bool Vazio() const { return PreVendas.isEmpty() && DAVs.isEmpty() && Linhas.isEmpty(); }
};

// The ids of a "|"-joined list of documents: numbers above 0, each once, in order.
QList<int> Ids(const QString& Lista);

// Notes what sale Vendidos.IdVenda sold (its note replaced); an empty one removes it.
// Raises Exception when the note cannot be written.
void Anota(const TVendidos& Vendidos);

// The notes left, in the order of their sales.
QList<TVendidos> Pendentes();

// The COO of the noted sale that sold pre-sale Id (DAV row Id, order line Id), 0 when
// none did.
int CupomDaPreVenda(int Id);
int CupomDoDAV(int Id);
int CupomDaLinha(int Id);

// The refusal of a pre-sale (a DAV, named by its number as the operator knows it,
// TDAVController::NumeroParaOperador) that the coupon COO of this till sold and whose
// close the back office has not taken yet, as a load or a merge says it.
QString PreVendaJaVendida(int Id, int COO);
QString DAVJaVendido(const QString& Numero, int COO);

// Brings every note to the back office. Each one is checked against its sale as stored
// in the local database first: a sale of another coupon (its COO not the note's) owns
// none of it, and of the note's pre-sales and DAVs the sale owns only those it carries
// (TVendaController::DocumentosCarregados); what it does not own is logged and left
// alone. Then, by the sale's state: a finished sale ("F", or "P" paid with problems) has
// each pre-sale closed (TPreVendaController::FechaPreVenda) together with the note's
// table lines it holds (TComandaController::LinhasDaPreVenda), "F" by their ids while
// still open, in one back-office transaction, and its DAVs closed by their rows
// (TDAVController::FechaDAV: one no longer pending, or gone, leaves the note said in the
// log; one another till holds, or none, waits, said too); a line no pre-sale of the sale holds (closed already,
// gone, or another party's) is logged and left; a sale that ended cancelled ("C") gives
// its documents back (their claims released); a sale still open ("A") waits. What the
// back office took, or what it shows no longer pending (closed by this coupon before,
// merged, cancelled, gone), leaves the note; what failed stays for the next call. Then,
// when a release of this till's claims failed in this run (ReservaDocumento::
// LiberacaoPendente), what it holds and no sale carries is given back
// (ConfereReserva::DevolveSobras). True when no note is left. Never raises: failures are
// logged.
bool Conclui();
// The same for Vendidos alone, which could not be noted: what is left of it is lost
// (logged). True when nothing was left.
bool Conclui(const TVendidos& Vendidos);

}  // namespace DocumentosVendidos

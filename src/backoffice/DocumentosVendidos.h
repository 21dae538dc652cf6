#pragma once

#include <QList>
#include <QString>

// The back-office documents a paid coupon sold (pre-sales, DAVs, the restaurant tables
// whose order lines it closes), noted in the program folder (synced) before the sale is
// stored finished and kept until the back office holds them closed with the coupon's CCF
// and COO. A close the back office refuses or misses (the back office down, a stop in
// between) is tried again at the next sale, the next start, a load and the day end, until
// it is done; meanwhile the document is never loaded again on this till (it is held by
// it) and never cancelled as pending at the day end.
namespace DocumentosVendidos {

struct TVendidos {
    int IdVenda = 0;  // the local sale (ECF_VENDA_CABECALHO)
    int COO = 0;
    int CCF = 0;
    QList<int> PreVendas;
    QList<int> DAVs;
    QList<int> Mesas;  // back-office tables whose open order lines (TBCOMANDA_DETALHE) the sale closes

    bool Vazio() const { return PreVendas.isEmpty() && DAVs.isEmpty() && Mesas.isEmpty(); }
};

// The ids of a "|"-joined list of documents: numbers above 0, each once, in order.
QList<int> Ids(const QString& Lista);

// Notes what sale Vendidos.IdVenda sold (its note replaced); an empty one removes it.
// Raises Exception when the note cannot be written.
void Anota(const TVendidos& Vendidos);

// The notes left, in the order of their sales.
QList<TVendidos> Pendentes();

// The COO of the noted sale that sold pre-sale Id (DAV Id), 0 when none did.
int CupomDaPreVenda(int Id);
int CupomDoDAV(int Id);

// Brings every note to the back office. For each one, by its sale's state in the local
// database: a finished sale ("F", or "P" paid with problems) has its pre-sales and DAVs
// closed (TPreVendaController::FechaPreVenda, TDAVController::FechaDAV) and its tables'
// open lines "F"; a sale that ended cancelled ("C") gives its documents back (their
// claims released); a sale still open ("A") waits. What the back office took, or what it
// shows no longer pending (closed by this coupon before, merged, cancelled, gone), leaves
// the note; what failed stays for the next call. True when no note is left. Never raises:
// failures are logged.
bool Conclui();
// The same for Vendidos alone, which could not be noted: what is left of it is lost
// (logged). True when nothing was left.
bool Conclui(const TVendidos& Vendidos);

}  // namespace DocumentosVendidos

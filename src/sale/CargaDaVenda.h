// What an open sale was loaded from (a restaurant account, pre-sales, the external
// sale file), noted in the program folder (synced) once the sale's header is stored and
// before its first item goes to the printer, and forgotten once the sale is over. A till
// stopped in between finds the note with the sale still open: the restart sells what
// the document still lacks and the sale closes the document when it is stored finished,
// so the document is sold once. A note whose sale is no longer open is forgotten.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace CargaDaVenda {

enum class TTipo { Comanda, PreVenda, VendaExterna };

struct TCarga {
    TTipo Tipo = TTipo::Comanda;
    int IdVenda = 0;             // the sale's header
    // A restaurant account: its kind, company and number.
    QString TipoComanda;
    int IdEmpresa = 0;
    int IdComanda = 0;
    // The items the sale held before the account's (an account handed to a sale already
    // open), and whether the account's payments go with it (the timer's pick-up of an
    // account marked for a coupon; the tab check takes none).
    int Primeiro = 0;
    bool Pagamentos = true;
    // Pre-sales: their ids as loaded ("|"-joined), and the hand-over lists the sale closes
    // with them (the pre-sales chosen in a batch, the tables typed after Ctrl+M).
    QString PreVendas;
    QStringList ListaPreVendas;
    QStringList ListaComandas;
    // The order lines (TBCOMANDA_DETALHE ids) of those tables that their pre-sales sell,
    // read when they were loaded: the sale closes these and no line ordered since.
    QList<int> LinhasMesas;
};

// Writes the note (synced) for sale Carga.IdVenda.
void Anota(const TCarga& Carga);
// The note left, if any.
std::optional<TCarga> Le();
// Removes the note.
void Esquece();

// The external sale file taken for a sale: vitem.txt is renamed to it (the folder synced)
// before its first line is read, so the timer never finds the file again; it goes once its
// sale is over, and a copy no sale took is given back as vitem.txt.
QString ArquivoVendaExterna();

}  // namespace CargaDaVenda

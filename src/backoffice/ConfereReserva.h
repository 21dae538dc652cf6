#pragma once

#include "Currency.h"

#include <QList>
#include <QString>

// A till charges only the back-office documents it still holds (ReservaDocumento).
//
// A manager may free a document held by a till (LiberaDocumento) and another till may
// then sell it; the till that held it must not charge it too. So the documents an open
// sale carries are read again before a resumed sale is paid, before F7 hands a sale to
// the payment screen and just before the coupon is closed: one this till still holds
// goes on; one pending and held by no till (freed, taken by none since) is taken again;
// any other (held by another till, sold by another coupon, merged, cancelled, gone) is
// no longer the sale's to charge, and the sale screen cancels the sale, telling the
// cashier which document, by whom and for how much.
//
// And a till gives back what it holds and no sale of it carries: a load whose sale never
// opened (a stop between the claim and the sale), a sale cancelled while the back office
// could not be reached. The start does it, and so does the next settle of the sold
// documents (DocumentosVendidos::Conclui) after a release failed.
namespace ConfereReserva {

enum TTipoDocumento { tpPreVenda, tpDAV };

// A document a sale carries that this till no longer holds, as the back office shows it.
struct TPerdido {
    TTipoDocumento Tipo = tpPreVenda;
    int Id = 0;               // its header row
    QString Nome;             // "A Pré-Venda 8 da mesa 9", "O DAV 620"
    Currency Valor;           // the header's VALOR
    bool Existe = true;       // false: the row is gone
    QString Situacao;         // SITUACAO as read, trimmed
    QString Caixa;            // the other till that holds or sold it, as the operator reads it; empty when unknown
    bool DesteCaixa = false;  // this till's claim is on it (closed by another of its coupons)
    int COO = 0;              // the coupon that sold it ("E"); 0 when unknown

    // What became of it, one sentence: "O DAV 620 (R$ 25,50) foi vendido no caixa 1 (ECF
    // BE0001), cupom nº 10."
    QString Descricao() const;
};

// Of the pre-sales and DAVs given (their header rows) that the sale of coupon COO (CCF)
// carries, those this till no longer holds, in that order. One still pending and held by
// no till is taken for this till again (then it is not lost), unless another till takes
// it first; one this till already closed with that very coupon (a sale whose coupon the
// printer closed before a stop) is the sale's own. On a back office without the claim
// column only a document no longer pending (or gone) is lost. Raises when the back office
// cannot be read.
QList<TPerdido> Confere(const QList<int>& PreVendas, const QList<int>& DAVs, int COO, int CCF);

// The cashier's message: each lost document on a line of its own (Descricao), then
// Desfecho (what the till did about the sale).
QString Mensagem(const QList<TPerdido>& Perdidos, const QString& Desfecho);

// The pending pre-sales and DAVs the back office shows held by this till that nothing of
// this till still claims, given back (their claims released, logged): none that a sale of
// the local database carries unless that sale was cancelled (an open sale's, a sold one's
// whose close waits), none noted as sold (DocumentosVendidos) and, while the journal holds
// a note of the day end's tables or pre-sales (DiarioImpressora), no pre-sale at all.
// True when it was done (or there was nothing to do: it then clears
// ReservaDocumento::LiberacaoPendente); false, logged, when the back office could not be
// read or written (a release that failed stays owed).
bool DevolveSobras();

}  // namespace ConfereReserva

// What the till must tell the cashier about a sale it stored on its own (a coupon the
// printer closed and was paid on before a stop, stored at the next start) is noted in the
// program folder with the sale's store and kept there until its message was answered: a
// stop between the store and the message leaves it for the next start, which shows it
// then. Each notice is shown once, and only for a sale the database holds finished.
#pragma once

#include <QString>

namespace AvisoAoCaixa {

// Notes (synced to disk) the message Texto of sale IdVenda, before the transaction that
// stores the sale finished is confirmed. A write that fails is logged; the message is
// then still shown by this run.
void Anota(int IdVenda, const QString& Texto);

// Shows the kept messages of the sales the database holds finished, each once, and
// forgets each once its message was answered. A message of a sale still open waits for
// its store; one of a sale cancelled or not in the database is dropped (logged). A
// database that cannot be read keeps them all for later.
void Mostra();

// The sales with a message kept (noted on disk or in this run), in order.
QList<int> Pendentes();

}  // namespace AvisoAoCaixa

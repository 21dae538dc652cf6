#pragma once

#include <QString>

// A back-office document held by a till that stopped (a pre-sale, a DAV, or the pending
// pre-sales of a restaurant table: see ReservaDocumento) freed by a manager at another
// till, so that any till may sell it. Whether the holder is running is the manager's
// informed decision: the program cannot tell a till that is off from one that is only
// slow or out of the back office's reach, so the holder is named and the manager told
// that its sale of the document is cancelled when it comes back or charges it (it checks
// its claims first: ConfereReserva); the act needs a manager's login and is logged
// (category "pdv.reserva.liberacao": the document, its holder, this till and the
// manager).
namespace LiberaDocumento {

// The kinds of document the manager picks from.
enum TTipoDocumento { tdPreVenda = 1, tdDAV = 2, tdMesa = 3 };

// Frees the document Numero of kind Tipo held by till Dono (as ReservaDocumento names a
// till), only while that till still holds it; true when freed. Gerente names the manager
// in the log. Raises on a database failure.
bool Libera(TTipoDocumento Tipo, qint64 Numero, const QString& Dono, const QString& Gerente);

// The till other than this one that holds document Numero of kind Tipo ("2/BE0123");
// empty when none does. Raises on a database failure.
QString Dono(TTipoDocumento Tipo, qint64 Numero);

// The manager menu's "Libera Documento de Outro Caixa": the kind and number of the
// document asked, its holder named and the freeing confirmed, a manager's login, then
// the document freed and the manager told.
void Executa();

}  // namespace LiberaDocumento

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A back-office document (pre-sale, DAV) held by one till while that till sells it:
// the header's TERMINAL_RESERVA names the till. Several tills share the back office;
// the claim is one conditional update, so of two tills loading the same document at
// the same moment only one gets it. The till holding a document may load it again
// (a sale resumed after a stop); the others are refused until it is released.
namespace ReservaDocumento {

// This till as its claims name it: "<terminal number>/<printer serial>", the terminal
// number of PARAM.ini ([DADOS] NUMEROECF) and the serial number of the configured
// fiscal printer.
QString Terminal();

// Whether Tabela of Db has the claim column (a back office older than the claims has
// not: then no claim is taken and the documents load as before, with a warning).
bool TemReserva(QSqlDatabase Db, const QString& Tabela);

// Claims for Terminal the header of Tabela chosen by Filtro (an SQL condition with one
// placeholder, bound to Valor) while it is still open (SITUACAO none of Fechadas, a
// list of quoted states). True when the document is open and now held by Terminal;
// false when another till holds it, it is closed or it does not exist. MarcaAlteracao:
// the update brings HASH_INCREMENTO -1 (a table with tamper marks). Without the claim
// column: true. Raises on a failed statement.
bool Reserva(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
             const QString& Fechadas, bool MarcaAlteracao, const QString& Terminal);

// Releases the claim of Terminal on the open document chosen by Filtro (its sale was
// cancelled): any till may load it again. Raises on a failed statement.
void Libera(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
            const QString& Fechadas, bool MarcaAlteracao, const QString& Terminal);

// The till other than Terminal that holds an open document of Tabela chosen by Filtro
// (one placeholder, bound to Valor); empty when none does, or without the claim column.
// Raises on a failed statement.
QString OutroTerminal(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
                      const QString& Fechadas, const QString& Terminal);

// The condition that a document is held by Terminal or by no till, for the updates that
// close it: one placeholder, bound to Terminal (always true without the claim column).
QString DoTerminal(QSqlDatabase Db, const QString& Tabela);

}  // namespace ReservaDocumento

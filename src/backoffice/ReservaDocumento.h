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

// Reserva of the document of Tabela whose ID is Id, or a refusal that names why: raises
// Exception with EmVendaNoCaixa(Documento, ...) when another till holds it, with Fechado
// when it is closed or gone (a merge takes each document this way, in its transaction).
void ReservaOuRecusa(QSqlDatabase Db, const QString& Tabela, int Id, const QString& Fechadas, bool MarcaAlteracao,
                     const QString& Terminal, const QString& Documento, const QString& Fechado);

// Releases the claim of Terminal on the open document chosen by Filtro (its sale was
// cancelled): any till may load it again. Raises on a failed statement, and the release
// is then owed (LiberacaoPendente).
void Libera(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
            const QString& Fechadas, bool MarcaAlteracao, const QString& Terminal);

// Whether a release failed in this run and is still owed: whoever gives back what this
// till no longer claims (ConfereReserva::DevolveSobras) tries again, and clears it once
// that went through (LiberacaoFeita). LiberacaoFalhou marks it: a caller of Libera that
// could not even reach the back office.
bool LiberacaoPendente();
void LiberacaoFalhou();
void LiberacaoFeita();

// The till other than Terminal that holds the open document chosen by Filtro, as its
// claim names it; empty when no other till holds it (or without the claim column).
// Raises on a failed statement.
QString OutroTerminal(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
                      const QString& Fechadas, const QString& Terminal);

// A claim's till as the operator reads it: "caixa 2 (ECF BE0123)" of "2/BE0123".
QString NomeDoTerminal(const QString& Reserva);

// The refusal of a document another till holds, as a load or a merge says it: Documento
// is "A Pré-Venda 502" or "O DAV 7", Caixa the till as NomeDoTerminal names it.
QString EmVendaNoCaixa(const QString& Documento, const QString& Caixa);

// The condition that a document is held by Terminal or by no till, for the updates that
// close it: one placeholder, bound to Terminal (always true without the claim column).
QString DoTerminal(QSqlDatabase Db, const QString& Tabela);

}  // namespace ReservaDocumento

/*
 * Holds a document for one till by writing the till's name into TERMINAL_RESERVA with conditional
 * updates, and words the refusal another till gets. ReservaOuRecusa tries Reserva first and asks
 * OutroTerminal for the holder only after a refusal. The statements depend on TemReserva, so a
 * table without the column goes on without claims. Table names, filters and state lists are
 * spliced into the SQL as text, while values are bound. A failed release sets a flag shared by the
 * whole process, which stays until LiberacaoFeita.
 */
#include "ReservaDocumento.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "ImpressoraVO.h"
#include "UIntegrador.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <atomic>

Q_LOGGING_CATEGORY(lcReserva, "pdv.reserva")

using ConsultaBanco::Executa;

namespace ReservaDocumento {

QString Terminal()
{
    // Without a printer row the serial is empty and the name ends at the bar, as in "2/". Claims
    // are compared with this whole text, so a changed number or serial makes the till a stranger
    // to its earlier claims.
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    return TParamIntegracao().NumeroECF() + u'/' + (impressora ? impressora->Serie.trimmed() : QString());
}

bool TemReserva(QSqlDatabase Db, const QString& Tabela)
{
    // The condition 1 = 0 fetches no row: only whether the statement runs matters. It uses exec
    // directly because a failure here is an answer, not an error to raise; any failure counts as a
    // missing column.
    QSqlQuery q(Db);
    if (q.exec(QStringLiteral("select TERMINAL_RESERVA from %1 where 1 = 0").arg(Tabela)))
        return true;
    qCWarning(lcReserva) << Tabela << "sem a coluna TERMINAL_RESERVA: documentos carregados sem reserva";
    return false;
}

bool Reserva(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
             const QString& Fechadas, bool MarcaAlteracao, const QString& Terminal)
{
    if (!TemReserva(Db, Tabela))
        return true;
    // The values are bound in placeholder order: the new holder, the filter's value, the holder
    // allowed to claim again. Filtro must therefore carry exactly one placeholder.
    QSqlQuery q(Db);
    // Taken only when no till holds it (or this one does): the second of two tills at
    // the same moment finds the first one's name and changes nothing.
    Executa(q,
            QStringLiteral("update %1 set TERMINAL_RESERVA = ?%2 where %3 and coalesce(SITUACAO, '') not in (%4) and "
                           "(TERMINAL_RESERVA is null or TERMINAL_RESERVA = ?)")
                .arg(Tabela, MarcaAlteracao ? QStringLiteral(", HASH_INCREMENTO = -1") : QString(), Filtro, Fechadas),
            {Terminal, Valor, Terminal});
    // The rows as they stand now say who holds the document (some engines count only the
    // rows they changed, so the count of the update does not tell).
    Executa(q,
            QStringLiteral("select TERMINAL_RESERVA from %1 where %2 and coalesce(SITUACAO, '') not in (%3)")
                .arg(Tabela, Filtro, Fechadas),
            {Valor});
    // Stays false when no open row matches, so a closed or nonexistent document is refused.
    bool encontrado = false;
    while (q.next()) {
        encontrado = true;
        // When the filter matches several rows, one held elsewhere refuses them all, yet rows the
        // update already took stay claimed unless the caller rolls back.
        if (q.value(0).toString().trimmed() != Terminal)
            return false;
    }
    return encontrado;
}

void ReservaOuRecusa(QSqlDatabase Db, const QString& Tabela, int Id, const QString& Fechadas, bool MarcaAlteracao,
                     const QString& Terminal, const QString& Documento, const QString& Fechado)
{
    const QString filtro = QStringLiteral("ID = ?");
    if (Reserva(Db, Tabela, filtro, Id, Fechadas, MarcaAlteracao, Terminal))
        return;
    // An empty answer means no other till holds an open row, so the refusal gives Fechado.
    const QString outro = OutroTerminal(Db, Tabela, filtro, Id, Fechadas, Terminal);
    throw Exception(outro.isEmpty() ? Fechado : EmVendaNoCaixa(Documento, NomeDoTerminal(outro)));
}

namespace {

// A release that failed in this run (LiberacaoPendente).
std::atomic<bool> gLiberacaoPendente{false};

}  // namespace

void Libera(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
            const QString& Fechadas, bool MarcaAlteracao, const QString& Terminal)
{
    try {
        if (!TemReserva(Db, Tabela))
            return;
        QSqlQuery q(Db);
        // Matching no row is not a failure: another till's claim or a closed document is simply
        // left as it is.
        Executa(q,
                QStringLiteral("update %1 set TERMINAL_RESERVA = null%2 where %3 and coalesce(SITUACAO, '') not in (%4) "
                               "and TERMINAL_RESERVA = ?")
                    .arg(Tabela, MarcaAlteracao ? QStringLiteral(", HASH_INCREMENTO = -1") : QString(), Filtro,
                         Fechadas),
                {Valor, Terminal});
    } catch (...) {
        // Marked before the exception goes on, so the release stays owed even if the caller
        // swallows the error.
        LiberacaoFalhou();
        throw;
    }
}

bool LiberacaoPendente() { return gLiberacaoPendente; }

void LiberacaoFalhou() { gLiberacaoPendente = true; }

void LiberacaoFeita() { gLiberacaoPendente = false; }

QString OutroTerminal(QSqlDatabase Db, const QString& Tabela, const QString& Filtro, const QVariant& Valor,
                      const QString& Fechadas, const QString& Terminal)
{
    if (!TemReserva(Db, Tabela))
        return QString();
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("select TERMINAL_RESERVA from %1 where %2 and coalesce(SITUACAO, '') not in (%3)")
                .arg(Tabela, Filtro, Fechadas),
            {Valor});
    while (q.next()) {
        // A null claim reads as an empty string, so an unclaimed row is passed over.
        const QString reserva = q.value(0).toString().trimmed();
        if (!reserva.isEmpty() && reserva != Terminal)
            return reserva;
    }
    return QString();
}

QString NomeDoTerminal(const QString& Reserva)
{
    const qsizetype barra = Reserva.indexOf(u'/');
    const QString numero = (barra < 0 ? Reserva : Reserva.left(barra)).trimmed();
    // With no bar the whole text is the number; an empty serial drops the parentheses, so "2/"
    // gives "caixa 2".
    const QString serie = barra < 0 ? QString() : Reserva.mid(barra + 1).trimmed();
    return QStringLiteral("caixa ") + numero + (serie.isEmpty() ? QString() : QStringLiteral(" (ECF ") + serie + u')');
}

QString EmVendaNoCaixa(const QString& Documento, const QString& Caixa)
{
    return QStringLiteral("%1 está em venda no %2: aguarde que aquele caixa encerre ou cancele a venda.")
        .arg(Documento, Caixa);
}

QString DoTerminal(QSqlDatabase Db, const QString& Tabela)
{
    // Both forms keep one placeholder, so callers bind the same values either way, as
    // MesclaPreVenda does with the ID and then the till.
    return TemReserva(Db, Tabela) ? QStringLiteral("(TERMINAL_RESERVA is null or TERMINAL_RESERVA = %1)")
                                        .arg(ConsultaBanco::TextoLivre())
                                  : QStringLiteral("%1 is not null").arg(ConsultaBanco::TextoLivre());
}

}  // namespace ReservaDocumento

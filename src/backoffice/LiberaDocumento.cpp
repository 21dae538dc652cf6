/*
 * Finds which other till holds a pre-sale, DAV or table and clears that till's claim, either for a
 * caller or through the dialogs of Executa. Documento turns a kind into table, SQL condition and
 * wording, so the rest runs the same steps for the three kinds. Executa reads the holder with
 * Dono, shows it, asks for confirmation and a manager's login, and hands that same holder to
 * Libera. Libera counts the till's open rows before and after the release, and its answer rests on
 * those counts. Database errors pass through Dono and Libera; Executa shows them in a dialog.
 */
#include "LiberaDocumento.h"

#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "NumeracaoDocumento.h"
#include "ReservaDocumento.h"
#include "UECF.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcLiberacao, "pdv.reserva.liberacao")

namespace LiberaDocumento {

namespace {

const QString cTitulo = QStringLiteral("Libera Documento de Outro Caixa");

// Where a kind of document keeps its holder: the table, the condition that picks the
// document (one placeholder), its closed states and whether its rows carry tamper
// marks; and how the operator reads it.
struct TDocumentoPreso {
    // Documento fills these fields by position, so adding or moving one means changing each of its
    // lists. The three here are SQL text pasted into statements: Fechados goes inside "not in
    // (...)" and therefore carries its own quotes and commas.
    QString Tabela, Filtro, Fechados;
    bool Marca = false;
    QString Nome;      // "A Pré-Venda %1"
    QString Preso;     // "presa"
    QString Liberado;  // "liberada"
    QString Pronome;   // "a"
    QString Numero;    // the prompt of its number
};

// Only the DAV case uses Db, to build its number expression. Filtro must keep exactly one
// placeholder, since callers bind a single value for it.
TDocumentoPreso Documento(TTipoDocumento Tipo, const QSqlDatabase& Db)
{
    switch (Tipo) {
    case tdDAV:
        // The number the DAV prints, as a number (one that is no digits matches nothing).
        return {QStringLiteral("DAV_CABECALHO"),
                NumeracaoDocumento::ComoNumero(Db, QStringLiteral("NUMERO_DAV")) + QStringLiteral(" = ?"),
                QStringLiteral("'E', 'M'"), true, QStringLiteral("O DAV %1"), QStringLiteral("preso"),
                QStringLiteral("liberado"), QStringLiteral("o"), QStringLiteral("Número do DAV:")};
    case tdMesa:
        // A table is held through its pending pre-sales (its bill, or the day end's claim).
        return {QStringLiteral("PRE_VENDA_CABECALHO"), QStringLiteral("MESA = ?"), QStringLiteral("'E', 'M', 'C'"), false,
                QStringLiteral("A mesa %1"), QStringLiteral("presa"), QStringLiteral("liberada"), QStringLiteral("a"),
                QStringLiteral("Número da mesa:")};
    case tdPreVenda:
    default:
        return {QStringLiteral("PRE_VENDA_CABECALHO"), QStringLiteral("ID = ?"), QStringLiteral("'E', 'M', 'C'"), false,
                QStringLiteral("A Pré-Venda %1"), QStringLiteral("presa"), QStringLiteral("liberada"), QStringLiteral("a"),
                QStringLiteral("Número da Pré-Venda:")};
    }
}

// A table number is bound as text and the other kinds as a number: 7 becomes "7" for a table and
// stays 7 for a pre-sale.
QVariant Valor(TTipoDocumento Tipo, qint64 Numero)
{
    return Tipo == tdMesa ? QVariant(QString::number(Numero)) : QVariant(Numero);
}

}  // namespace

// Passes this till as the one to leave out, so a document held here counts as not held by another.
QString Dono(TTipoDocumento Tipo, qint64 Numero)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    const TDocumentoPreso d = Documento(Tipo, db);
    return ReservaDocumento::OutroTerminal(db, d.Tabela, d.Filtro, Valor(Tipo, Numero), d.Fechados,
                                           ReservaDocumento::Terminal());
}

// True needs both a claim of that till at the start and none at the end, so a document it did not
// hold gives false. The parameter Dono hides the function of the same name in this body.
bool Libera(TTipoDocumento Tipo, qint64 Numero, const QString& Dono, const QString& Gerente)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    const TDocumentoPreso d = Documento(Tipo, db);
    const QString dono = Dono.trimmed();
    // How many of the document's open rows that till holds (a table may have several).
    const auto presos = [&] {
        QSqlQuery q(db);
        // The values are bound in the order of the placeholders: the one inside Filtro comes
        // first, the till second. Without coalesce a null SITUACAO would make "not in" null and
        // drop the row; as '' it counts as open. For a table with rows in null, 'E' and 'C' held
        // by that till, the count is 1.
        ConsultaBanco::Executa(q,
                               QStringLiteral("select count(*) from %1 where %2 and coalesce(SITUACAO, '') not in (%3) "
                                              "and TERMINAL_RESERVA = ?")
                                   .arg(d.Tabela, d.Filtro, d.Fechados),
                               {Valor(Tipo, Numero), dono});
        return q.next() ? q.value(0).toInt() : 0;
    };
    // The cheap tests come first, so the count is queried only for a named till other than this
    // one.
    if (dono.isEmpty() || dono == ReservaDocumento::Terminal() || presos() == 0)
        return false;
    // Only the claim of that till: one another till took meanwhile is its own.
    ReservaDocumento::Libera(db, d.Tabela, d.Filtro, Valor(Tipo, Numero), d.Fechados, d.Marca, dono);
    // Counting again is what tells success: a table with two held rows is freed only when the
    // count goes from 2 to 0, and one row left gives false.
    const bool liberado = presos() == 0;
    if (liberado)
        qCWarning(lcLiberacao).noquote() << d.Nome.arg(Numero) << d.Preso << "pelo" << ReservaDocumento::NomeDoTerminal(Dono)
                                         << d.Liberado << "no caixa" << ReservaDocumento::Terminal() << "pelo gerente"
                                         << Gerente;
    return liberado;
}

void Executa()
{
    try {
        // Called only so that a connection error shows before the operator has typed anything.
        ConsultaBanco::Balcao();
    } catch (const std::exception& E) {
        Dialogs::Erro(QString::fromUtf8(E.what()));
        return;
    }
    bool ok = false;
    const int tipo = Dialogs::InputBox(cTitulo,
                                       QStringLiteral("Documento preso por outro caixa:\r\n1 - Pré-Venda\r\n2 - DAV\r\n"
                                                      "3 - Mesa"),
                                       QString())
                         .trimmed()
                         .toInt(&ok);
    // Text that is no integer leaves ok false. The numbers in the prompt must match
    // TTipoDocumento, whose ends are the limits here, so 0 or 4 leaves without a message and the
    // cast below gets a declared kind.
    if (!ok || tipo < tdPreVenda || tipo > tdMesa)
        return;
    const auto t = TTipoDocumento(tipo);
    try {
        const TDocumentoPreso d = Documento(t, ConsultaBanco::Balcao());
        const qint64 numero = Dialogs::InputBox(cTitulo, d.Numero, QString()).trimmed().toLongLong(&ok);
        // Zero, negatives, non-numbers and values too big for 64 bits end here silently.
        if (!ok || numero <= 0)
            return;
        const QString documento = d.Nome.arg(numero);
        if (!ReservaDocumento::TemReserva(ConsultaBanco::Balcao(), d.Tabela)) {
            Dialogs::Informacao(QStringLiteral("A retaguarda não guarda o caixa de cada documento: não há o que liberar."));
            return;
        }
        // Read once, before the confirmation and the login. Libera gets this raw value, while
        // caixa below is only its form for the messages.
        const QString dono = Dono(t, numero);
        if (dono.isEmpty()) {
            Dialogs::Informacao(QStringLiteral("%1 não está %2 por outro caixa.").arg(documento, d.Preso));
            return;
        }
        const QString caixa = ReservaDocumento::NomeDoTerminal(dono);
        if (Dialogs::Mensagem(QStringLiteral("%1 está %2 pelo %3.\nLibere só se aquele caixa está desligado ou não vai "
                                             "concluir a venda: a venda dele que %4 traz será cancelada quando ele "
                                             "voltar ou for cobrá-la.\nLiberar agora?")
                                  .arg(documento, d.Preso, caixa, d.Pronome),
                              cTitulo, Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            return;
        QString gerente;
        if (!UECF::LoginGerente(&gerente))
            return;
        // The dialogs may have stayed open for long. As dono is the till the manager was shown, a
        // claim that another till took meanwhile does not match it and stays.
        if (!Libera(t, numero, dono, gerente)) {
            Dialogs::Aviso(QStringLiteral("%1 não foi %2: o %3 ainda %4 tem.").arg(documento, d.Liberado, caixa, d.Pronome));
            return;
        }
        // Pronome completes the verb: "a" gives "vendê-la" and "o" gives "vendê-lo".
        Dialogs::Informacao(QStringLiteral("%1 foi %2 do %3: qualquer caixa pode vendê-l%4 agora.")
                                .arg(documento, d.Liberado, caixa, d.Pronome));
    } catch (const std::exception& E) {
        Dialogs::Erro(QString::fromUtf8(E.what()));
    }
}

}  // namespace LiberaDocumento

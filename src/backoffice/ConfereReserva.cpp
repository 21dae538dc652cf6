/*
 * Checks whether the pre-sales and DAVs a sale carries are still this till's in the back office,
 * words what became of the lost ones, and gives back claims that no sale carries. Confere passes
 * each id to ConfereUm, which yields a TPerdido only for a lost document; Descricao turns it into
 * a sentence and Mensagem joins the sentences. DevolveSobras works the other way, from the rows
 * claimed in this till's name. Both paths share the Tabela mapping and change claims through
 * ReservaDocumento, so checking may write too: a document found free is claimed again.
 */
#include "ConfereReserva.h"

#include "ConsultaBanco.h"
#include "DAVController.h"
#include "DiarioImpressora.h"
#include "DocumentosVendidos.h"
#include "Formatacao.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"
#include "VendaController.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

Q_LOGGING_CATEGORY(lcConfereReserva, "pdv.reserva.conferencia")

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace ConfereReserva {

namespace {

// Where a kind of document lives in the back office: its table, its closed states and
// the column that names it to the operator.
struct TTabela {
    QString Tabela;
    // Already quoted for SQL, since it is pasted as text into "not in (...)"; ConfereUm repeats
    // the same states unquoted, and the two must agree.
    QString Fechados;
    bool Marca;  // rows with tamper marks
};

TTabela Tabela(TTipoDocumento Tipo)
{
    return Tipo == tpDAV ? TTabela{QStringLiteral("DAV_CABECALHO"), QStringLiteral("'E', 'M'"), true}
                         : TTabela{QStringLiteral("PRE_VENDA_CABECALHO"), QStringLiteral("'E', 'M', 'C'"), false};
}

bool TemColuna(const QSqlDatabase& Db, const QString& Tabela, const QString& Coluna)
{
    // The condition matches no row, so only the column's existence decides; any other failure of
    // the statement also reads as a missing column.
    return QSqlQuery(Db).exec(QStringLiteral("select %1 from %2 where 1 = 0").arg(Coluna, Tabela));
}

// Document Id of kind Tipo as the back office shows it now: nullopt while this till holds
// it (or took it again, free); what became of it otherwise.
std::optional<TPerdido> ConfereUm(QSqlDatabase Db, TTipoDocumento Tipo, int Id, const QString& Terminal, int COO,
                                  int CCF)
{
    const TTabela t = Tabela(Tipo);
    const bool reserva = ReservaDocumento::TemReserva(Db, t.Tabela);
    // The coupon that sold it: its COO (a back office older than the pre-sale's COO keeps
    // the CCF only, which then names it).
    const QString cupom = Tipo == tpDAV || TemColuna(Db, t.Tabela, QStringLiteral("COO")) ? QStringLiteral("COO")
                                                                                           : QStringLiteral("CCF");
    QSqlQuery q(Db);
    // Numeric columns then come as text, so VALOR does not pass through a double before Moeda
    // takes it.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Each variant fills the same five positions, with '' standing in for a missing claim column,
    // so the reads by index below hold for both kinds.
    Executa(q,
            QStringLiteral("select SITUACAO, VALOR, %1, %2, %3 from %4 where ID = ?")
                .arg(cupom, reserva ? QStringLiteral("TERMINAL_RESERVA") : QStringLiteral("''"),
                     Tipo == tpDAV ? QStringLiteral("NUMERO_DAV") : QStringLiteral("MESA"), t.Tabela),
            {Id});
    TPerdido p;
    p.Tipo = Tipo;
    p.Id = Id;
    // Without a row only the id can name the document, and Situacao and Valor stay unread, which
    // is why Descricao tests Existe before anything else.
    if (!q.next()) {
        p.Nome = Tipo == tpDAV ? QStringLiteral("O DAV (registro %1)").arg(Id) : QStringLiteral("A Pré-Venda %1").arg(Id);
        p.Existe = false;
        return p;
    }
    p.Situacao = Texto(q.value(0)).trimmed();
    p.Valor = ConsultaBanco::Moeda(q.value(1));
    // Holds the CCF when the table has no COO column; a null gives 0, which the test below never
    // takes for a coupon.
    p.COO = q.value(2).toInt();
    const QString dono = Texto(q.value(3)).trimmed();
    const QString nome = Texto(q.value(4)).trimmed();
    q.finish();
    if (Tipo == tpDAV)
        p.Nome = QStringLiteral("O DAV ") + TDAVController::NumeroParaOperador(nome);
    else
        p.Nome = QStringLiteral("A Pré-Venda %1").arg(Id) + (nome.isEmpty() ? QString() : QStringLiteral(" da mesa ") + nome);
    p.DesteCaixa = dono == Terminal;
    if (!dono.isEmpty() && !p.DesteCaixa)
        p.Caixa = ReservaDocumento::NomeDoTerminal(dono);
    // Emitted by this till with the sale's own coupon: the sale's.
    if (p.Situacao == u"E" && (p.DesteCaixa || dono.isEmpty()) && p.COO > 0 &&
        p.COO == (cupom == u"COO" ? COO : CCF))
        return std::nullopt;
    // A closed document is lost whoever claimed it. With the sale's COO at 120, a DAV in state E
    // under COO 120 has already returned as the sale's own; under COO 121 it is reported here,
    // even if this till sold it.
    const QStringList fechados = Tipo == tpDAV ? QStringList{"E", "M"} : QStringList{"E", "M", "C"};
    if (fechados.contains(p.Situacao))
        return p;
    // Still open: without a claim column there is no owner to compare, and with this till as owner
    // nothing was lost.
    if (!reserva || dono == Terminal)
        return std::nullopt;
    if (dono.isEmpty()) {
        // Freed and taken by no till since: this till's again.
        if (ReservaDocumento::Reserva(Db, t.Tabela, QStringLiteral("ID = ?"), Id, t.Fechados, t.Marca, Terminal)) {
            qCWarning(lcConfereReserva).noquote() << p.Nome << "estava livre: tomado de novo para a venda deste caixa";
            return std::nullopt;
        }
        // The claim failed although the row had just shown no owner, so the owner is looked up
        // anew. Situacao keeps the open state read earlier, and Descricao therefore reports a sale
        // in progress.
        const QString outro = ReservaDocumento::OutroTerminal(Db, t.Tabela, QStringLiteral("ID = ?"), Id, t.Fechados,
                                                              Terminal);
        p.Caixa = outro.isEmpty() ? QString() : ReservaDocumento::NomeDoTerminal(outro);
    }
    return p;
}

}  // namespace

QString TPerdido::Descricao() const
{
    const bool a = Tipo == tpPreVenda;
    // Ending of the participle: "vendida" for a pre-sale, "vendido" for a DAV.
    const QString o = a ? QStringLiteral("a") : QStringLiteral("o");
    if (!Existe)
        return QStringLiteral("%1 não existe mais na retaguarda.").arg(Nome);
    const QString nome = QStringLiteral("%1 (R$ %2)").arg(Nome, FormatCurr(QStringLiteral("#,##0.00"), Valor));
    const QString caixa = DesteCaixa       ? QStringLiteral("neste caixa")
                          : Caixa.isEmpty() ? QStringLiteral("em outro caixa")
                                            : QStringLiteral("no ") + Caixa;
    // For example, pre-sale 12 of table 5 in state E, with DesteCaixa set and COO 345, ends in
    // "foi vendida neste caixa, cupom nº 345."; with COO 0 the coupon part is left out.
    if (Situacao == u"E")
        return QStringLiteral("%1 foi vendid%2 %3%4.")
            .arg(nome, o, caixa, COO > 0 ? QStringLiteral(", cupom nº %1").arg(COO) : QString());
    if (Situacao == u"M")
        return QStringLiteral("%1 foi mesclad%2 em outro documento.").arg(nome, o);
    if (Situacao == u"C" && a)
        return QStringLiteral("%1 foi cancelad%2 na retaguarda.").arg(nome, o);
    // Reached by the open states, where another till holds the document.
    return QStringLiteral("%1 está em venda %2.").arg(nome, caixa);
}

QList<TPerdido> Confere(const QList<int>& PreVendas, const QList<int>& DAVs, int COO, int CCF)
{
    QList<TPerdido> perdidos;
    // A sale without documents returns before the back office is asked for. Past this point
    // nothing is caught here, so an exception from the checks reaches the caller.
    if (PreVendas.isEmpty() && DAVs.isEmpty())
        return perdidos;
    QSqlDatabase db = ConsultaBanco::Balcao();
    const QString terminal = ReservaDocumento::Terminal();
    for (int id : PreVendas)
        if (const std::optional<TPerdido> p = ConfereUm(db, tpPreVenda, id, terminal, COO, CCF))
            perdidos << *p;
    for (int id : DAVs)
        if (const std::optional<TPerdido> p = ConfereUm(db, tpDAV, id, terminal, COO, CCF))
            perdidos << *p;
    for (const TPerdido& p : perdidos)
        qCWarning(lcConfereReserva).noquote() << "não é mais deste caixa:" << p.Descricao();
    return perdidos;
}

QString Mensagem(const QList<TPerdido>& Perdidos, const QString& Desfecho)
{
    QStringList linhas;
    for (const TPerdido& p : Perdidos)
        linhas << p.Descricao();
    // Lines are parted by CR alone and Desfecho comes last; an empty list still leaves the CR
    // before it.
    return linhas.join(u'\r') + u'\r' + Desfecho;
}

bool DevolveSobras()
{
    try {
        QSqlDatabase db = ConsultaBanco::Balcao();
        const QString terminal = ReservaDocumento::Terminal();
        // The day end's tables and pre-sales a note of the journal still follows hold their
        // claims until it is settled.
        const QList<DiarioImpressora::TTipoNota> notas = DiarioImpressora::Pendentes();
        // One pending note of either type holds back the whole pre-sale pass, since the note is
        // not matched to an id; DAVs are still gone through.
        const bool preVendasNotadas =
            notas.contains(DiarioImpressora::tnMesaDoMapa) || notas.contains(DiarioImpressora::tnPreVenda);
        for (const TTipoDocumento tipo : {tpPreVenda, tpDAV}) {
            if (tipo == tpPreVenda && preVendasNotadas)
                continue;
            const TTabela t = Tabela(tipo);
            if (!ReservaDocumento::TemReserva(db, t.Tabela))
                continue;
            QSqlQuery q(db);
            // A null SITUACAO counts as open through the coalesce; compared bare with "not in", it
            // would drop the row and leave its claim standing.
            Executa(q,
                    QStringLiteral("select ID from %1 where TERMINAL_RESERVA = ? and coalesce(SITUACAO, '') not in (%2) "
                                   "order by ID")
                        .arg(t.Tabela, t.Fechados),
                    {terminal});
            // The ids are gathered and the query finished before Libera works on the same table
            // over the same connection.
            QList<int> presos;
            while (q.next())
                presos << q.value(0).toInt();
            q.finish();
            const bool dav = tipo == tpDAV;
            for (int id : presos) {
                // A claim stays when a coupon is found for the document or a sale carries it; only
                // one with neither is released.
                if ((dav ? DocumentosVendidos::CupomDoDAV(id) : DocumentosVendidos::CupomDaPreVenda(id)) != 0 ||
                    TVendaController::DocumentoDeVenda(dav, id))
                    continue;
                ReservaDocumento::Libera(db, t.Tabela, QStringLiteral("ID = ?"), id, t.Fechados, t.Marca, terminal);
                qCWarning(lcConfereReserva).noquote()
                    << (dav ? QStringLiteral("DAV (registro %1)") : QStringLiteral("pré-venda %1")).arg(id)
                    << "preso por este caixa sem venda que o carregue: devolvido";
            }
        }
        // Not reached when a release threw, and withheld while the pre-sales were skipped, as
        // their claims may still have to be given back.
        if (!preVendasNotadas)
            ReservaDocumento::LiberacaoFeita();
        return true;
    } catch (const std::exception& E) {
        // A release that failed here stays owed (ReservaDocumento::Libera marked it); a back
        // office out of reach leaves the rest to the next start.
        qCWarning(lcConfereReserva) << "documentos presos por este caixa não conferidos:" << E.what();
        return false;
    }
}

}  // namespace ConfereReserva

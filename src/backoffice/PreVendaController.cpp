/*
 * Takes back-office pre-sales into the till and closes them with a coupon. A "|"-joined list of
 * numbers is narrowed to the rows still pending, then to those this terminal can claim, and only
 * these fill the item list and the global customer, discount and payment data. Closing stamps the
 * row with the coupon's counters, while the remaining methods give a claim back or name the till
 * that holds it. Pending means a SITUACAO other than E, M or C, null included. The claims
 * themselves are kept through ReservaDocumento, and an Exception is logged and becomes an empty,
 * zero or false answer.
 */
#include "PreVendaController.h"

#include "ClienteVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ReservaDocumento.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcPreVenda, "pdv.prevenda")

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

// "?, ?, ?" for the values.
QString Marcas(const QVariantList& Valores)
{
    // One mark per value keeps the IN list and the bound values equal in number. An empty list
    // would leave "IN ()", so callers return before building the statement.
    return QStringList(Valores.size(), QStringLiteral("?")).join(QStringLiteral(", "));
}

// The numbers of a "|"-joined list of pre-sales (empty pieces dropped); empty when a
// piece is no number or there is none.
QVariantList Listadas(const QString& Id)
{
    QVariantList listados;
    // "12|| 15" gives 12 and 15, but "12|x", or a piece holding only spaces, voids the whole list
    // instead of giving 12 alone.
    for (const QString& peca : Id.split(u'|', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int numero = peca.trimmed().toInt(&ok);
        if (!ok)
            return {};
        listados << numero;
    }
    return listados;
}

}  // namespace

std::optional<QList<TPreVendaDetalheVO>> TPreVendaController::CarregaPreVenda(const QString& Id)
{
    try {
        const QVariantList listados = Listadas(Id);
        if (listados.isEmpty())
            return std::nullopt;

        QSqlQuery q(ConsultaBanco::Balcao());
        // Asks the driver for decimals as text, not rounded to double; it has to be set before the
        // first statement runs.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Only the pre-sales still pending take part: one already emitted, merged or
        // cancelled must not be sold again.
        Executa(q,
                "SELECT ID FROM PRE_VENDA_CABECALHO WHERE ID IN (" + Marcas(listados) +
                    ") AND COALESCE(SITUACAO, '') NOT IN ('E', 'M', 'C') ORDER BY ID",
                listados);
        // Read out in full first, because q is used again below. Claims are then tried in
        // ascending ID, whatever the order of the list.
        QVariantList pendentes;
        while (q.next())
            pendentes << q.value(0).toInt();
        // Each one taken for this till before anything of it is read: one that another
        // till is selling stays out.
        QVariantList ids;
        for (const QVariant& id : pendentes)
            if (ReservaPreVenda(id.toInt()))
                ids << id;
        if (ids.isEmpty())
            return std::nullopt;
        const QString em = " IN (" + Marcas(ids) + ")";

        // Cancelled items count too: CANCELADO is not filtered here or in the item query, and
        // reaches the caller in each item.
        Executa(q, "SELECT COUNT(*) FROM PRE_VENDA_DETALHE WHERE ID_PRE_VENDA_CABECALHO" + em, ids);
        const int qtdeItens = q.next() ? q.value(0).toInt() : 0;
        // Discounts of 2 and 3 on two claimed pre-sales give 5.
        Executa(q, "SELECT SUM(DESCONTO), SUM(ACRESCIMO) FROM PRE_VENDA_CABECALHO WHERE ID" + em, ids);
        if (q.next()) {
            gDescontoPreVenda = Numero(q.value(0));
            gAcrescimoPreVenda = Numero(q.value(1));
        }
        if (qtdeItens < 1)
            return std::nullopt;

        // Unlike the sums, these fields come from a single row: for "15|12" with both claimed,
        // pre-sale 12 supplies the customer, note and payment form.
        Executa(q,
                "SELECT ID_PESSOA, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, MESA, OBS, FPGTO FROM PRE_VENDA_CABECALHO "
                "WHERE ID" + em + " ORDER BY ID",
                ids);
        if (!q.next())
            return std::nullopt;
        if (!gClienteCarregado)
            gClienteCarregado = std::make_unique<TClienteVO>();
        gClienteCarregado->Id = q.value("ID_PESSOA").toInt();
        gClienteCarregado->Nome = Texto(q.value("NOME_DESTINATARIO"));
        const QString documento = Texto(q.value("CPF_CNPJ_DESTINATARIO"));
        gClienteCarregado->CpfOuCnpj = documento.isEmpty() ? QStringLiteral("0") : documento;
        gDescontoCarregado = gDescontoPreVenda;
        gAcrescimoCarregado = gAcrescimoPreVenda;
        const QString mesa = Texto(q.value("MESA"));
        const QString obs = Texto(q.value("OBS"));
        // Table 7 with the note "sem gelo" gives "Atendimento da Mesa Nº 7 / sem gelo".
        gObservacaoPreVenda = mesa.isEmpty() ? obs : QStringLiteral("Atendimento da Mesa Nº ") + mesa + " / " + obs;
        gFormaPagamentoPreVenda = StrToIntDef(Texto(q.value("FPGTO")).trimmed(), 0);

        Executa(q,
                "SELECT ID, ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, "
                "GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST FROM PRE_VENDA_DETALHE "
                "WHERE ID_PRE_VENDA_CABECALHO" + em + " ORDER BY ID",
                ids);
        // Items of several pre-sales share one list in the order of their own ID, so ITEM numbers
        // may repeat; IdPreVenda tells them apart.
        QList<TPreVendaDetalheVO> itens;
        while (q.next()) {
            TPreVendaDetalheVO d;
            d.Id = q.value("ID").toInt();
            d.IdPreVenda = q.value("ID_PRE_VENDA_CABECALHO").toInt();
            d.IdProduto = q.value("ID_PRODUTO").toInt();
            d.Item = q.value("ITEM").toInt();
            d.Quantidade = Numero(q.value("QUANTIDADE"));
            d.ValorUnitario = Numero(q.value("VALOR_UNITARIO"));
            d.ValorTotal = Numero(q.value("VALOR_TOTAL"));
            d.Cancelado = Texto(q.value("CANCELADO"));
            d.GtinProduto = Texto(q.value("GTIN_PRODUTO"));
            d.NomeProduto = Texto(q.value("NOME_PRODUTO"));
            d.UnidadeProduto = Texto(q.value("UNIDADE_PRODUTO"));
            d.ECFICMS = Texto(q.value("ECF_ICMS_ST"));
            itens << d;
        }
        return itens;
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "CarregaPreVenda" << E.what();
        return std::nullopt;
    }
}

int TPreVendaController::PreVendaSemItens(const QString& Id)
{
    try {
        const QVariantList listados = Listadas(Id);
        if (listados.isEmpty())
            return 0;
        QSqlQuery q(ConsultaBanco::Balcao());
        // Only reads, claiming nothing. A pre-sale whose items are all cancelled still has rows
        // and is not reported.
        Executa(q,
                "SELECT C.ID FROM PRE_VENDA_CABECALHO C WHERE C.ID IN (" + Marcas(listados) +
                    ") AND COALESCE(C.SITUACAO, '') NOT IN ('E', 'M', 'C') AND NOT EXISTS (SELECT 1 FROM "
                    "PRE_VENDA_DETALHE D WHERE D.ID_PRE_VENDA_CABECALHO = C.ID) ORDER BY C.ID",
                listados);
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "PreVendaSemItens" << E.what();
        return 0;
    }
}

bool TPreVendaController::FechaPreVenda(int Id, int CCF, int COO)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        const QString terminal = ReservaDocumento::Terminal();
        // A back office older than the COO column keeps only the CCF.
        const bool comCOO = QSqlQuery(db).exec(QStringLiteral("SELECT COO FROM PRE_VENDA_CABECALHO WHERE 1 = 0"));
        // State and holder are tested inside the UPDATE itself, leaving no gap between check and
        // change. The bound values must follow the marks: CCF, COO if present, ID, then the
        // terminal for the last condition.
        QSqlQuery q(db);
        // Only a pre-sale still pending: one closed by another coupon, merged or
        // cancelled keeps what it holds.
        Executa(q,
                QStringLiteral("UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'E', CCF = ?%1 WHERE ID = ? AND "
                               "COALESCE(SITUACAO, '') NOT IN ('E', 'M', 'C') AND ")
                        .arg(comCOO ? QStringLiteral(", COO = ?") : QString()) +
                    ReservaDocumento::DoTerminal(db, QStringLiteral("PRE_VENDA_CABECALHO")),
                comCOO ? QVariantList{CCF, COO, Id, terminal} : QVariantList{CCF, Id, terminal});
        // No row changed can mean several things, so the next query looks for this very coupon. A
        // row closed with CCF 120 and COO 450 answers true to a retry with those numbers and false
        // to CCF 121.
        if (q.numRowsAffected() > 0)
            return true;
        // Closed by this coupon before (a close tried again): done.
        Executa(q,
                QStringLiteral("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO WHERE ID = ? AND SITUACAO = 'E' AND CCF = ?%1")
                    .arg(comCOO ? QStringLiteral(" AND COO = ?") : QString()),
                comCOO ? QVariantList{Id, CCF, COO} : QVariantList{Id, CCF});
        return q.next() && q.value(0).toInt() > 0;
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "FechaPreVenda" << E.what();
        return false;
    }
}

namespace {

// Shared by claim, release and lookup, so all three address the same row. The quoted states go
// into SQL as text and must match the lists written out in the queries above.
const QString cPreVendas = QStringLiteral("PRE_VENDA_CABECALHO");
const QString cFechadas = QStringLiteral("'E', 'M', 'C'");

}  // namespace

// A failure answers false like a refusal, so the loader just leaves that pre-sale out.
bool TPreVendaController::ReservaPreVenda(QSqlDatabase Db, int Id, const QString& Terminal)
{
    try {
        return ReservaDocumento::Reserva(Db, cPreVendas, QStringLiteral("ID = ?"), Id, cFechadas, false, Terminal);
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "ReservaPreVenda" << Id << E.what();
        return false;
    }
}

// Has its own try because the connection and terminal name are obtained before the other overload
// is entered.
bool TPreVendaController::ReservaPreVenda(int Id)
{
    try {
        return ReservaPreVenda(ConsultaBanco::Balcao(), Id, ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "ReservaPreVenda" << Id << E.what();
        return false;
    }
}

void TPreVendaController::LiberaPreVenda(int Id)
{
    try {
        ReservaDocumento::Libera(ConsultaBanco::Balcao(), cPreVendas, QStringLiteral("ID = ?"), Id, cFechadas, false,
                                 ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        // Owed: given back by the next settle of what this till holds.
        ReservaDocumento::LiberacaoFalhou();
        qCWarning(lcPreVenda) << "LiberaPreVenda" << Id << E.what();
    }
}

// Empty also covers a failed lookup, so it does not prove the pre-sale free; only a successful
// ReservaPreVenda does.
QString TPreVendaController::CaixaDaPreVenda(int Id)
{
    try {
        const QString outro = ReservaDocumento::OutroTerminal(ConsultaBanco::Balcao(), cPreVendas, QStringLiteral("ID = ?"),
                                                              Id, cFechadas, ReservaDocumento::Terminal());
        return outro.isEmpty() ? QString() : ReservaDocumento::NomeDoTerminal(outro);
    } catch (const Exception& E) {
        qCWarning(lcPreVenda) << "CaixaDaPreVenda" << Id << E.what();
        return QString();
    }
}

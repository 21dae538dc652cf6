/*
 * Keeps the order lines of restaurant tables in the back-office database and turns a table into a
 * pre-sale. The usual change opens Balcao, asks GuardaPreVenda which columns exist, begins a
 * TTransacao, asks whether another till is charging the table, writes, and confirms. A refusal is
 * returned as text before Confirma is reached; an empty string means the change was confirmed. The
 * test for a free line is part of the SQL that changes it, so the row count or a count taken
 * afterwards decides, not an earlier read. FechaNaPreVenda and FechaEmPreVenda differ: they work
 * on the caller's connection and raise, leaving the transaction to the caller.
 */
#include "MesaController.h"

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "ReservaDocumento.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcMesa, "pdv.mesa")

using ConsultaBanco::Executa;

namespace {

// The table name given to ReservaDocumento, both to look for a charging till and to learn whether
// pre-sales can name their till.
const QString cPreVendas = QStringLiteral("PRE_VENDA_CABECALHO");
// Situations in which a pre-sale is no longer pending, quoted so that the text drops straight into
// an SQL list. This is not the test for a live pre-sale, which leaves out 'C' alone: an 'E'
// pre-sale has stopped charging the table but still holds its lines.
const QString cPreVendasFechadas = QStringLiteral("'E', 'M', 'C'");

// The condition that a line is still open on the table bound to its one placeholder and
// taken by no live pre-sale.
QString Livre(bool GuardaPreVenda)
{
    // Either form has one placeholder, the table, so callers must bind Mesa at the point where
    // this text stands in their statement. The subquery names TBCOMANDA_DETALHE in full, so the
    // outer statement must not give that table an alias. A line with ID_PRE_VENDA 40 is free while
    // pre-sale 40 has SITUACAO 'C' and taken while it has 'P'; coalesce makes a null SITUACAO
    // count as live, where a bare comparison with null would let the line pass as free.
    return GuardaPreVenda ? QStringLiteral("STATUS = 'A' and MESA = ? and (ID_PRE_VENDA is null or not exists (select 1 "
                                           "from PRE_VENDA_CABECALHO P where P.ID = TBCOMANDA_DETALHE.ID_PRE_VENDA and "
                                           "coalesce(P.SITUACAO, '') <> 'C'))")
                          : QStringLiteral("STATUS = 'A' and MESA = ?");
}

QString NadaAlterado(const QString& Motivo) { return Motivo + QStringLiteral(": nada foi alterado."); }

QString Cobrada(int Mesa, const QString& Caixa)
{
    // Left without a full stop because NadaAlterado and MesaEmCobranca each finish the sentence in
    // their own way.
    return QStringLiteral("A mesa %1 está sendo cobrada no %2").arg(Mesa).arg(Caixa);
}

// Why the lines of table Mesa cannot change now: another till is charging it.
QString Cobranca(int Mesa, QSqlDatabase Db)
{
    // This till's own name goes along so that a pending pre-sale it holds itself is no reason to
    // refuse.
    const QString caixa = TMesaController::CaixaCobrando(Mesa, Db, ReservaDocumento::Terminal());
    return caixa.isEmpty() ? QString() : NadaAlterado(Cobrada(Mesa, caixa));
}

// The live pre-sale that took an open line of table Mesa (0 when none did).
int PreVendaDasLinhas(int Mesa, QSqlDatabase Db, bool GuardaPreVenda)
{
    // The query below names ID_PRE_VENDA and would raise on a back office that has no such column.
    if (!GuardaPreVenda)
        return 0;
    QSqlQuery q(Db);
    // min gives one row even when nothing matches, holding null, which toInt reads as 0. With
    // lines in pre-sales 12 and 15 the answer is 12.
    Executa(q,
            QStringLiteral("select min(D.ID_PRE_VENDA) from TBCOMANDA_DETALHE D join PRE_VENDA_CABECALHO P on P.ID = "
                           "D.ID_PRE_VENDA where D.STATUS = 'A' and D.MESA = ? and coalesce(P.SITUACAO, '') <> 'C'"),
            {Mesa});
    return q.next() ? q.value(0).toInt() : 0;
}

// Why one line Linha of table Mesa, found not free, was left: it left the table (closed,
// sold or moved at another till) or a live pre-sale took it.
QString LinhaPresa(int Mesa, int Linha, QSqlDatabase Db, bool GuardaPreVenda)
{
    QSqlQuery q(Db);
    // The form without the column selects a literal null in its place, so the reading below stays
    // the same and ends in the second message.
    Executa(q,
            GuardaPreVenda ? QStringLiteral("select STATUS, MESA, ID_PRE_VENDA from TBCOMANDA_DETALHE where ID = ?")
                           : QStringLiteral("select STATUS, MESA, null from TBCOMANDA_DETALHE where ID = ?"),
            {Linha});
    // Meant to be called after Livre has turned the line down. If the line is still open on this
    // table and carries a pre-sale number, that number is what held it. A deleted line gives no
    // row and gets the second message.
    if (q.next() && ConsultaBanco::Texto(q.value(0)) == QLatin1String("A") && q.value(1).toInt() == Mesa &&
        !q.value(2).isNull())
        return NadaAlterado(QStringLiteral("O item está na pré-venda %1 da mesa %2").arg(q.value(2).toInt()).arg(Mesa));
    return NadaAlterado(QStringLiteral("O item já não está aberto na mesa %1 (foi fechado, cobrado ou transferido em "
                                       "outro terminal)")
                            .arg(Mesa));
}

// Why table Mesa cannot change as a whole (merged, cancelled, closed): another till is
// charging it, or a live pre-sale took some of its open lines.
QString RecusaDaMesa(int Mesa, QSqlDatabase Db, bool GuardaPreVenda)
{
    // Charging is tested first, so a table with both obstacles is refused with the name of the
    // till.
    if (const QString cobranca = Cobranca(Mesa, Db); !cobranca.isEmpty())
        return cobranca;
    if (const int preVenda = PreVendaDasLinhas(Mesa, Db, GuardaPreVenda))
        return NadaAlterado(QStringLiteral("A mesa %1 tem itens na pré-venda %2").arg(Mesa).arg(preVenda));
    return QString();
}

// Moves the free open lines of Origem chosen by Filtro (with its one placeholder bound to
// Valor; empty: all of them) to Destino; the number moved.
int Move(int Origem, int Destino, const QString& Filtro, const QVariant& Valor, QSqlDatabase Db, bool GuardaPreVenda)
{
    QSqlQuery q(Db);
    QVariantList valores{Destino, Origem, Origem};
    if (!Filtro.isEmpty())
        valores << Valor;
    Executa(q,
            QStringLiteral("update TBCOMANDA_DETALHE set MESA = ?, COMANDA_ANTERIOR = ?, ORIGEM_LANCAMENTO = "
                           "'TRANSFERENCIA' where ") +
                Livre(GuardaPreVenda) + (Filtro.isEmpty() ? QString() : QStringLiteral(" and ") + Filtro),
            valores);
    return q.numRowsAffected();
}

// Changes line Linha of table Mesa in one transaction: Antes first (when given), then the
// line's columns as Atribuicao sets them (with Valores bound), kept only while the line is
// open on the table and taken by no live pre-sale, and no other till is charging the
// table; otherwise nothing is kept and the answer says why.
QString MudaLinha(int Mesa, int Linha, const QString& Atribuicao, QVariantList Valores,
                  const std::function<void(QSqlQuery&)>& Antes = {})
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    // The column is probed before the transaction begins, so a probe that fails on an older back
    // office is not part of the change.
    const bool guarda = TMesaController::GuardaPreVenda(db);
    ConsultaBanco::TTransacao t(db);
    if (const QString recusa = Cobranca(Mesa, db); !recusa.isEmpty())
        return recusa;
    QSqlQuery q(db);
    // Antes has to run before the update: the composition changes alter TBADICIONAIS, and the
    // ACRESCIMO assignment sums those rows.
    if (Antes)
        Antes(q);
    Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set ") + Atribuicao + QStringLiteral(" where ID = ? and ") +
                   Livre(guarda),
            Valores << Linha << Mesa);
    // Counted after the change, which holds the line now (an engine that counts only the
    // rows whose values changed would not tell an unchanged note from a billed line).
    Executa(q, QStringLiteral("select count(*) from TBCOMANDA_DETALHE where ID = ? and ") + Livre(guarda), {Linha, Mesa});
    // ID and Livre together match one line or none. Returning here skips Confirma, so what Antes
    // wrote is not confirmed either.
    if (!q.next() || q.value(0).toInt() != 1)
        return LinhaPresa(Mesa, Linha, db, guarda);
    // Ends the select before the commit, since some database drivers do not commit while a query
    // is still active.
    q.finish();
    t.Confirma();
    return QString();
}

// The line's ACRESCIMO as the sum of its additions (its changes that are no removal).
const QString cAcrescimoDasAdicoes = QStringLiteral(
    "ACRESCIMO = (select coalesce(sum(A.VALOR), 0) from TBADICIONAIS A where A.IDITEM = TBCOMANDA_DETALHE.ID and "
    "coalesce(A.TIPO, '') <> 'E')");

// The back office's unit codes; anything else is "1".
QString UnidadePreVenda(const QString& Unidade)
{
    // The order of this list is the code itself, counted from 1: "KG" gives "1", "UN" gives "2"
    // and "LT" gives "8". A new unit may only go at the end, or the codes after it shift. The
    // match is case sensitive, so "un" is not found and falls back to "1".
    static const QStringList u{"KG", "UN", "MT", "M2", "M3", "PC", "CX", "LT"};
    const int i = int(u.indexOf(Unidade));
    return QString::number(i < 0 ? 1 : i + 1);
}

// The fiscal printer's tax codes of the back office; another code is written unchanged.
QString IcmsPreVenda(const QString& Codigo)
{
    // Matched on the whole code: "01" becomes "07", while "07" itself is no key and passes through
    // as it is.
    static const QHash<QString, QString> c{{"01", "07"}, {"02", "12"}, {"03", "18"}, {"04", "25"},
                                           {"05", "30"}, {"II", "I"},  {"FF", "F"},  {"NN", "N"}};
    return c.value(Codigo, Codigo);
}

}  // namespace

bool TMesaController::GuardaPreVenda(QSqlDatabase Db)
{
    // The select names the column but can match no row, so it costs little and fails when the
    // column is absent. It uses exec directly, which answers false, because Executa would raise.
    // The answer is not remembered; callers take it once per change and pass it on to Livre.
    QSqlQuery q(Db);
    if (q.exec(QStringLiteral("select ID_PRE_VENDA from TBCOMANDA_DETALHE where 1 = 0")))
        return true;
    qCWarning(lcMesa) << "TBCOMANDA_DETALHE sem a coluna ID_PRE_VENDA: as linhas das mesas não guardam a sua pré-venda";
    return false;
}

QString TMesaController::CaixaCobrando(int Mesa, QSqlDatabase Db, const QString& Terminal)
{
    // The table goes as text, the form in which FechaEmPreVenda writes MESA in the pre-sale
    // header.
    const QString outro = ReservaDocumento::OutroTerminal(Db, cPreVendas, QStringLiteral("MESA = ?"),
                                                          QString::number(Mesa), cPreVendasFechadas, Terminal);
    return outro.isEmpty() ? QString() : ReservaDocumento::NomeDoTerminal(outro);
}

QString TMesaController::CaixaCobrando(int Mesa)
{
    return CaixaCobrando(Mesa, ConsultaBanco::Balcao(), ReservaDocumento::Terminal());
}

QString TMesaController::MesaEmCobranca(int Mesa)
{
    const QString caixa = CaixaCobrando(Mesa);
    return caixa.isEmpty() ? QString() : Cobrada(Mesa, caixa) + u'.';
}

QString TMesaController::MesaFechadaFora(int Mesa, const QList<int>& Linhas)
{
    if (const QString cobranca = MesaEmCobranca(Mesa); !cobranca.isEmpty())
        return cobranca;
    QSqlDatabase db = ConsultaBanco::Balcao();
    // Without the column there is no path from a line to the pre-sale that took it, so nothing can
    // be told.
    if (Linhas.isEmpty() || !GuardaPreVenda(db))
        return QString();
    // The coupon of the pre-sale (its CCF on a back office older than its COO) and its till.
    const QString cupom =
        QSqlQuery(db).exec(QStringLiteral("select COO from PRE_VENDA_CABECALHO where 1 = 0")) ? QStringLiteral("COO")
                                                                                             : QStringLiteral("CCF");
    // Where pre-sales name no till, the query selects an empty text instead, and the message then
    // speaks of another till without naming it.
    const bool reserva = ReservaDocumento::TemReserva(db, cPreVendas);
    QSqlQuery q(db);
    QString vendida;
    for (int linha : Linhas) {
        // The left join keeps a line that has no pre-sale, so its own status and table are still
        // seen.
        Executa(q,
                QStringLiteral("select L.STATUS, L.MESA, P.SITUACAO, P.%1, %2 from TBCOMANDA_DETALHE L left join "
                               "PRE_VENDA_CABECALHO P on P.ID = L.ID_PRE_VENDA where L.ID = ?")
                    .arg(cupom, reserva ? QStringLiteral("P.TERMINAL_RESERVA") : QStringLiteral("''")),
                {linha});
        // A line that was deleted says nothing about a sale; the others may still tell.
        if (!q.next())
            continue;
        if (ConsultaBanco::Texto(q.value(0)).trimmed() == u"A" && q.value(1).toInt() == Mesa)
            return QString();
        // The first emitted pre-sale supplies the message, but the loop goes on, because a later
        // line may still be open.
        if (!vendida.isEmpty() || ConsultaBanco::Texto(q.value(2)).trimmed() != u"E")
            continue;
        const QString dono = ConsultaBanco::Texto(q.value(4)).trimmed();
        const QString caixa = dono.isEmpty()                       ? QStringLiteral("em outro caixa")
                              : dono == ReservaDocumento::Terminal() ? QStringLiteral("neste caixa")
                                                                     : QStringLiteral("no ") +
                                                                           ReservaDocumento::NomeDoTerminal(dono);
        vendida = QStringLiteral("A mesa %1 foi vendida %2, cupom nº %3.").arg(Mesa).arg(caixa).arg(q.value(3).toInt());
    }
    return vendida;
}

QString TMesaController::Adiciona(int Mesa, const TLinhaNova& Linha)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    ConsultaBanco::TTransacao t(db);
    // The charging check is enough here: a new line cannot have been taken by a pre-sale yet.
    if (const QString recusa = Cobranca(Mesa, db); !recusa.isEmpty())
        return recusa;
    QSqlQuery q(db);
    // The quantity is bound as text with 15 significant digits, so 0.1 + 0.2 goes as 0.3 without
    // the tail of the binary fraction. Null group and pizza marks are replaced by nulls that carry
    // a type, which tells the driver what kind of column it is binding.
    Executa(q,
            QStringLiteral("insert into TBCOMANDA_DETALHE (MESA, DATA, ITEM, ID_COMANDA, ID_VENDEDOR, CODIGO_INTERNO, QTDE, "
                           "VALOR, TOTAL, TIPO_COMANDA, UNIDADE, PRODUTO, GTIN, ECF_ICMS_ST, STATUS, SEL, CANCELADO, "
                           "CODGRUPO, HORA, MEIAPIZZA, IDPIZZA) values (?, ?, 0, 0, ?, ?, ?, ?, ?, 'MESA', ?, ?, ?, ?, "
                           "'A', 'S', 'N', ?, ?, ?, ?)"),
            {Mesa, Hoje(), Linha.Vendedor, Linha.Codigo, QString::number(Linha.Quantidade, 'g', 15),
             Linha.Valor.ToString(), Linha.Total.ToString(), Linha.Unidade, Linha.Produto, Linha.Gtin, Linha.Icms,
             Linha.Grupo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : Linha.Grupo,
             FormatDateTime(QStringLiteral("hh:nn:ss"), Agora()),
             Linha.MeiaPizza.isNull() ? QVariant(QMetaType(QMetaType::QString)) : Linha.MeiaPizza,
             Linha.IdPizza.isNull() ? QVariant(QMetaType(QMetaType::Int)) : Linha.IdPizza});
    t.Confirma();
    return QString();
}

QString TMesaController::Apaga(int Mesa, int Linha, bool& Ultima)
{
    // Cleared before anything can refuse or raise, so the caller never reads a leftover value.
    Ultima = false;
    QSqlDatabase db = ConsultaBanco::Balcao();
    const bool guarda = GuardaPreVenda(db);
    ConsultaBanco::TTransacao t(db);
    if (const QString recusa = Cobranca(Mesa, db); !recusa.isEmpty())
        return recusa;
    QSqlQuery q(db);
    Executa(q, QStringLiteral("select count(*) from TBCOMANDA_DETALHE where STATUS = 'A' and MESA = ? and ID <> ?"),
            {Mesa, Linha});
    const bool ultima = q.next() && q.value(0).toInt() == 0;
    q.finish();
    // The table's last line is closed, not deleted.
    Executa(q,
            (ultima ? QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ? and ")
                    : QStringLiteral("delete from TBCOMANDA_DETALHE where ID = ? and ")) +
                Livre(guarda),
            {Linha, Mesa});
    // Both statements carry Livre, so a count other than 1 means the line was not free; LinhaPresa
    // then reads it again to say why.
    if (q.numRowsAffected() != 1)
        return LinhaPresa(Mesa, Linha, db, guarda);
    // Waits until the line is known to have been closed. NPREVENDA is matched with the table
    // number here.
    if (ultima)
        Executa(q, QStringLiteral("delete from TBCOMANDA where NPREVENDA = ?"), {Mesa});
    t.Confirma();
    // Set after Confirma, so that it reports a closing that was kept.
    Ultima = ultima;
    return QString();
}

QString TMesaController::Transfere(int Origem, int Destino, const QList<int>& Linhas)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    const bool guarda = GuardaPreVenda(db);
    ConsultaBanco::TTransacao t(db);
    // Both tables are checked, as the move changes the bill of each.
    for (int mesa : {Origem, Destino})
        if (const QString recusa = Cobranca(mesa, db); !recusa.isEmpty())
            return recusa;
    // One update per line lets the refusal name the line that stopped it, and returning before
    // Confirma drops the moves already made. Between two different tables a line listed twice is
    // refused, since the second update no longer finds it on Origem.
    for (int linha : Linhas)
        if (Move(Origem, Destino, QStringLiteral("ID = ?"), linha, db, guarda) != 1)
            return LinhaPresa(Origem, linha, db, guarda);
    t.Confirma();
    return QString();
}

QString TMesaController::Junta(int Origem, int Destino)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    const bool guarda = GuardaPreVenda(db);
    ConsultaBanco::TTransacao t(db);
    // Move passes over lines a pre-sale took. Without this check they would stay behind and the
    // table would be split instead of merged.
    if (const QString recusa = RecusaDaMesa(Origem, db, guarda); !recusa.isEmpty())
        return recusa;
    // For the destination charging alone matters; lines of it that a pre-sale already took are not
    // touched by the move.
    if (const QString recusa = Cobranca(Destino, db); !recusa.isEmpty())
        return recusa;
    // The count is ignored, so merging a table without open lines also answers done.
    Move(Origem, Destino, QString(), QVariant(), db, guarda);
    t.Confirma();
    return QString();
}

QString TMesaController::Cancela(int Mesa, const QString& Usuario)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    const bool guarda = GuardaPreVenda(db);
    ConsultaBanco::TTransacao t(db);
    // The update below skips lines held by a live pre-sale, so a table that has some is refused as
    // a whole, not cancelled in part.
    if (const QString recusa = RecusaDaMesa(Mesa, db, guarda); !recusa.isEmpty())
        return recusa;
    QSqlQuery q(db);
    Executa(q, QStringLiteral("delete from TBCOMANDA where NPREVENDA = ?"), {Mesa});
    Executa(q,
            QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F', CANCELADO = 'S', CANCUSUARIO = ?, CANCHORARIO = ? "
                           "where ") +
                Livre(guarda),
            {Usuario, FormatDateTime(QStringLiteral("hh:nn:ss"), Agora()), Mesa});
    // The table's open header goes with it, or the map would see it as left open from an earlier day.
    Executa(q, QStringLiteral("update TBCOMANDA_CABECALHO set STATUS = 'F' where MESA = ? and STATUS = 'A'"), {Mesa});
    t.Confirma();
    return QString();
}

QString TMesaController::AnotaLinha(int Mesa, int Linha, const QString& Detalhe)
{
    return MudaLinha(Mesa, Linha, QStringLiteral("DETALHEITEM = ?"), {Detalhe});
}

QString TMesaController::TrocaGarcom(int Mesa, int Linha, int Vendedor)
{
    return MudaLinha(Mesa, Linha, QStringLiteral("ID_VENDEDOR = ?"), {Vendedor});
}

QString TMesaController::AlteraComposicao(int Mesa, int Linha, const QString& Tipo, const QString& Codigo,
                                          Currency Valor)
{
    // The change of composition is written first, then ACRESCIMO is summed again from the rows of
    // TBADICIONAIS. No values are passed because that sum has no placeholder.
    return MudaLinha(Mesa, Linha, cAcrescimoDasAdicoes, {}, [&](QSqlQuery&) {
        Biblioteca::GravaAdicionalItem(QStringLiteral("1"), Tipo, Codigo, Valor, Linha, QString());
    });
}

QString TMesaController::DesfazAlteracao(int Mesa, int Linha, int IdAlteracao)
{
    // The delete also asks for IDITEM, so a change that belongs to another line is left alone; the
    // sum is then simply worked out again.
    return MudaLinha(Mesa, Linha, cAcrescimoDasAdicoes, {}, [&](QSqlQuery& Q) {
        Executa(Q, QStringLiteral("delete from TBADICIONAIS where ID = ? and IDITEM = ?"), {IdAlteracao, Linha});
    });
}

QString TMesaController::RecusaFechamento(int Mesa)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    // Read outside a transaction, so the answer holds for this moment. FechaNaPreVenda tests each
    // line again when the table is really closed.
    return RecusaDaMesa(Mesa, db, GuardaPreVenda(db));
}

void TMesaController::FechaNaPreVenda(int Mesa, int PreVenda, const QList<int>& Linhas, QSqlDatabase Db,
                                      const QString& Dono)
{
    const bool guarda = GuardaPreVenda(Db);
    QSqlQuery q(Db);
    for (int linha : Linhas) {
        // Closing the line and naming its pre-sale happen in one statement, so a line cannot be
        // closed here without its owner where the column exists. A number left by a cancelled
        // pre-sale is overwritten. The values follow the chosen text: PreVenda, line, table, or
        // just line and table.
        Executa(q,
                (guarda ? QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = ? where ID = ? and ")
                        : QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ? and ")) +
                    Livre(guarda),
                guarda ? QVariantList{PreVenda, linha, Mesa} : QVariantList{linha, Mesa});
        if (q.numRowsAffected() == 1)
            continue;
        // Second chance for a line that a pending pre-sale of the till Dono already holds. It is
        // closed with ID_PRE_VENDA left as it was, so it stays with that pre-sale and not with
        // PreVenda.
        if (guarda && !Dono.isEmpty()) {
            Executa(q,
                    QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ? and STATUS = 'A' and MESA = ? and "
                                   "ID_PRE_VENDA in (select P.ID from PRE_VENDA_CABECALHO P where coalesce(P.SITUACAO, "
                                   "'') not in (%1) and P.TERMINAL_RESERVA = ?)")
                        .arg(cPreVendasFechadas),
                    {linha, Mesa, Dono});
            if (q.numRowsAffected() == 1)
                continue;
        }
        // Lines handled earlier in the loop are already changed at this point, so the caller must
        // abandon its transaction.
        throw Exception(QStringLiteral("A linha %1 da mesa %2 já não está aberta").arg(linha).arg(Mesa));
    }
}

Currency TMesaController::FechaEmPreVenda(int Mesa, int Numero, const QList<TComandaController::TItemMesa>& Itens,
                                          const std::function<TContaPreVenda(Currency Produtos)>& Conta, QSqlDatabase Db,
                                          const QString& Dono)
{
    if (Itens.isEmpty())
        throw Exception(QStringLiteral("Mesa %1 sem itens").arg(Mesa));
    QList<int> linhas;
    Currency somaItens;
    for (const TComandaController::TItemMesa& i : Itens) {
        somaItens += i.Total;
        if (!linhas.contains(i.Linha))
            linhas << i.Linha;
    }
    // Taken first: from here no other till changes, moves or bills these lines.
    FechaNaPreVenda(Mesa, Numero, linhas, Db, Dono);
    QSqlQuery q(Db);
    // Makes the driver hand over decimals without passing through a double, so the comparison of
    // amounts below is exact.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Currency produtos;
    for (int linha : linhas) {
        // Read after the lines were taken, in the same transaction. For a line with TOTAL 20,00
        // and ACRESCIMO 3,00 it adds 23,00, which must match its items.
        Executa(q, QStringLiteral("select TOTAL, ACRESCIMO from TBCOMANDA_DETALHE where ID = ?"), {linha});
        if (q.next())
            produtos += ConsultaBanco::Moeda(q.value(0)) + ConsultaBanco::Moeda(q.value(1));
    }
    q.finish();
    // A difference means the items no longer describe the lines, and the detail rows would not add
    // up to the header.
    if (produtos != somaItens)
        throw Exception(QStringLiteral("Os adicionais da mesa %1 não conferem com os seus itens").arg(Mesa));
    // Called once the products are confirmed, so the bill is worked out on the amount that will be
    // written. If it raises, nothing has been inserted yet.
    const TContaPreVenda conta = Conta(produtos);
    // The till is written when the bill names one and the back office has a place for it;
    // otherwise the column is left out of the insert.
    const bool reserva = !conta.Terminal.isEmpty() && ReservaDocumento::TemReserva(Db, cPreVendas);
    // One reading of the clock serves date and time, which could otherwise fall on two sides of
    // midnight.
    const QDateTime agora = Agora();
    // The column, its placeholder and its value are added together under reserva, all at the end,
    // so the order holds in both forms. VALOR takes the products and SUBTOTAL the whole bill:
    // products 100,00, additions 10,00 and discount 5,00 give 100,00 and 105,00.
    Executa(q,
            QStringLiteral("insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, VALOR, "
                           "NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ACRESCIMO, "
                           "TAXA_DESCONTO, FPGTO, MESA%1) values (?, 1, 1, ?, ?, 'P', ?, 'CONSUMIDOR FINAL', ?, ?, ?, ?, 0, "
                           "0, 1, ?%2)")
                .arg(reserva ? QStringLiteral(", TERMINAL_RESERVA") : QString(), reserva ? QStringLiteral(", ?") : QString()),
            QVariantList{Numero, agora.date(), FormatDateTime(QStringLiteral("hh:nn:ss"), agora), produtos.ToString(),
                         conta.CpfCnpj, conta.Total().ToString(), conta.Desconto.ToString(), conta.Acrescimo.ToString(),
                         QString::number(Mesa)}
                << (reserva ? QVariantList{conta.Terminal} : QVariantList{}));
    int item = 0;
    // One row per item, not per order line, numbered from 1 in the order of Itens. The name is cut
    // to 34 characters and then trimmed, so a cut after a space leaves none at the end.
    for (const TComandaController::TItemMesa& d : Itens)
        Executa(q,
                QStringLiteral("insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, "
                               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                               "ECF_ICMS_ST) values (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)"),
                {Numero, d.IdProduto, ++item, d.Quantidade, d.Valor, d.Total.ToString(), d.Gtin, d.Nome.left(34).trimmed(),
                 UnidadePreVenda(d.Unidade), IcmsPreVenda(d.Icms)});
    // The products alone, without the additions and discount of the bill.
    return produtos;
}

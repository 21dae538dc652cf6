// The sale controller's cancellations and the reading of an open or troubled sale.

#include "VendaController.h"

#include "AbastecimentoController.h"
#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "OperacaoPendente.h"
#include "Exception.h"
#include "Globais.h"
#include "ParcelaController.h"
#include "PreVendaController.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaInterno.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>

using namespace VendaInterno;
using ConsultaBanco::Executa;
using ConsultaBanco::TTransacao;
using ConsultaBanco::Moeda;

namespace {

// The items of the headers of one status, joined with their products: live ones only
// or all of them.
QList<TVendaDetalheVO> ItensDaSituacao(const QString& Status, bool SoVivos)
{
    QSqlQuery q(ConsultaBanco::Local());
    // Asks the driver for numbers as text, so the decimals reach Moeda without first being rounded
    // to a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The inner join on PRODUTO drops the empty row that the left join gives for a header without
    // items. A sale with no items therefore yields an empty list, although ContaSituacao counts
    // it; VendaAberta relies on that difference.
    Executa(q,
            QStringLiteral("select D.ID, C.ID as ID_CABECALHO, D.CFOP, D.ID_ECF_PRODUTO, D.QUANTIDADE, D.VALOR_UNITARIO, "
                           "D.VALOR_TOTAL, P.GTIN, C.CPF_CNPJ_CLIENTE, D.ITEM, D.CANCELADO, D.TOTALIZADOR_PARCIAL "
                           "from ECF_VENDA_CABECALHO C "
                           "left join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.ID "
                           "join PRODUTO P on P.ID = D.ID_ECF_PRODUTO where C.STATUS_VENDA = ?") +
                (SoVivos ? QStringLiteral(" and D.CANCELADO = 'N' order by D.ID") : QStringLiteral(" order by D.ID")),
            {Status});
    QList<TVendaDetalheVO> itens;
    while (q.next()) {
        TVendaDetalheVO i;
        i.Id = q.value(0).toInt();
        i.IdVendaCabecalho = q.value(1).toInt();
        i.CFOP = q.value(2).toInt();
        i.IdProduto = q.value(3).toInt();
        i.Quantidade = q.value(4).toDouble();
        i.ValorUnitario = Moeda(q.value(5));
        i.ValorTotal = Moeda(q.value(6));
        i.GTIN = q.value(7).toString();
        i.IdentificacaoCliente = q.value(8).toString();
        i.Item = q.value(9).toInt();
        i.Cancelado = q.value(10).toString();
        i.TotalizadorParcial = q.value(11).toString();
        itens << i;
    }
    return itens;
}

// Counts headers, not items, so a sale without any item is counted as well.
int ContaSituacao(const QString& Status)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = ?"), {Status});
    return q.next() ? q.value(0).toInt() : 0;
}

// Turns item Id to "Can-T", keeping its CANCELADO, COO and CCF, with its hash.
void CancelaLinhaItem(QSqlDatabase Db, int Id)
{
    // Only the totalizer changes, and it is changed before HashItem runs so that the stored hash
    // covers the new value. No transaction is opened here: the callers run it inside theirs.
    TValoresItem v = LeValoresItem(Db, Id);
    v.Totalizador = QStringLiteral("Can-T");
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("update ECF_VENDA_DETALHE set TOTALIZADOR_PARCIAL = ?, HASH_TRIPA = ?, HASH_INCREMENTO = -1 "
                           "where ID = ?"),
            {v.Totalizador, HashItem(v), Id});
}

// Marks all payment lines of the sale as reversed and keeps the rows. Like CancelaLinhaItem, it
// depends on the caller's transaction.
void EstornaPagamentos(QSqlDatabase Db, int IdVenda)
{
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("update ECF_TOTAL_TIPO_PGTO set ESTORNO = 'S', HASH_INCREMENTO = -1 "
                           "where ID_ECF_VENDA_CABECALHO = ?"),
            {IdVenda});
}

}  // namespace

// Returns the live items of the open sale so that it can be resumed. When there is an open sale
// but no live item, it cancels the sale in the database, then the coupon still open on the
// printer, and returns nothing.
std::optional<QList<TVendaDetalheVO>> TVendaController::VendaAberta()
{
    try {
        if (ContaSituacao(QStringLiteral("A")) == 0)
            return std::nullopt;
        QList<TVendaDetalheVO> itens = ItensDaSituacao(QStringLiteral("A"), true);
        if (!itens.isEmpty())
            return itens;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
        // Leaves here on a read error, so that a failed query is not taken for a sale without live
        // items and cancelled below.
        return std::nullopt;
    }
    // An open sale without a live item: cancelled, with the coupon the printer holds,
    // which the sale then names as cancelled.
    QList<std::pair<int, int>> abertas;  // ID, COO
    try {
        TTransacao t(ConsultaBanco::Local());
        QSqlQuery q(ConsultaBanco::Local());
        // The IDs and COOs are collected before the update: once the status is 'C' this select
        // would no longer find them, and the printer step needs them too.
        Executa(q, QStringLiteral("select ID, COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'"));
        while (q.next())
            abertas.append({q.value(0).toInt(), q.value(1).toInt()});
        // Closes the result set before other statements run on the same connection and q is used
        // again.
        q.finish();
        // A fueling booked on such a sale (its item cancelled since) is pending again; the
        // receivables and cheques of its payment lines go with it.
        for (const auto& [id, coo] : abertas) {
            TAbastecimentoController::DevolveAbastecimentosDaVenda(id);
            TParcelaController::ExcluiContasDaVenda(ConsultaBanco::Local(), id);
        }
        Executa(q, QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', HASH_INCREMENTO = -1 "
                                  "where STATUS_VENDA = 'A'"));
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
    }
    // Separate from the database step, so an error in one is logged without skipping the other.
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        const TZIVoECFEstado estado = ecf.Estado();
        // Only in these two states does the printer hold an open coupon to cancel.
        if (estado == estVenda || estado == estPagamento) {
            // Read before the cancellation, while the coupon is still the current one.
            const int coo = ecf.NumCupom().trimmed().toInt();
            UECF::EcfCancelaCupom();
            QSqlDatabase db = ConsultaBanco::Local();
            // Only the sale whose COO is the printer's coupon is marked as cancelled there. With
            // open sales of COO 120 and 121 and the printer on 121, the first is skipped.
            for (const auto& [id, cooVenda] : abertas) {
                if (cooVenda != coo)
                    continue;
                TTransacao t(db);
                QSqlQuery q(db);
                Executa(q, QStringLiteral("update ECF_VENDA_CABECALHO set CUPOM_CANCELADO = 'S', HASH_INCREMENTO = -1 "
                                          "where ID = ?"),
                        {id});
                // Receives only the ID, so it must follow the update and share its transaction for
                // the hash to match the stored row.
                GravaHashCabecalho(db, id);
                t.Confirma();
            }
        }
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
    }
    return std::nullopt;
}

// Unlike VendaAberta, includes the cancelled items and changes nothing. A read error gives an
// empty list, the same answer as no open sale.
QList<TVendaDetalheVO> TVendaController::ItensDaVendaAberta()
{
    try {
        return ItensDaSituacao(QStringLiteral("A"), false);
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "ItensDaVendaAberta:" << e.what();
        return {};
    }
}

// Moves the open sale to a new coupon: items, fuelings, header and hashes change in one
// transaction, so a failure does not leave the sale split between two coupon numbers.
void TVendaController::RenumeraVendaAberta(TVendaCabecalhoVO& Venda, int COO, int CCF)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        TTransacao transacao(db);
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("select ID, CANCELADO, ITEM from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? "
                               "order by ID"),
                {Venda.Id});
        // The live items were sold again as 1..n on the new coupon: their numbers follow.
        QList<std::pair<int, int>> itens;
        int numero = 0;
        // Only live rows advance the counter, in ID order. With items 1, 2 and 3 and the second
        // cancelled, the live ones become 1 and 2 while the cancelled one keeps its stored number.
        while (q.next())
            itens.append({q.value(0).toInt(), q.value(1).toString() == QLatin1String("S") ? q.value(2).toInt() : ++numero});
        q.finish();
        for (const auto& [id, item] : itens) {
            // The row's values are loaded and given the new COO and CCF before hashing, so that
            // hash and columns agree.
            TValoresItem v = LeValoresItem(db, id);
            v.COO = COO;
            v.CCF = CCF;
            QSqlQuery u(db);
            Executa(u,
                    QStringLiteral("update ECF_VENDA_DETALHE set COO = ?, CCF = ?, ITEM = ?, HASH_TRIPA = ?, "
                                   "HASH_INCREMENTO = -1 where ID = ?"),
                    {COO, CCF, item, HashItem(v), id});
        }
        // Its fuelings follow it to the new coupon.
        TAbastecimentoController::MudaCupomDosAbastecimentos(Venda.Id, COO);
        QSqlQuery c(db);
        Executa(c, QStringLiteral("update ECF_VENDA_CABECALHO set COO = ?, CCF = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {COO, CCF, Venda.Id});
        GravaHashCabecalho(db, Venda.Id);
        transacao.Confirma();
        // The caller's object changes only after the commit; on an error it keeps the numbers the
        // database still has.
        Venda.COO = COO;
        Venda.CCF = CCF;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "RenumeraVendaAberta:" << e.what();
    }
}

// Only answers whether a sale is open, without the cancelling that the overload without arguments
// may do. The argument is ignored and serves to choose this overload.
bool TVendaController::VendaAberta(const QString& p)
{
    Q_UNUSED(p);
    try {
        return ContaSituacao(QStringLiteral("A")) > 0;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
        // Thrown rather than answered as false, so that the caller cannot mistake an unreadable
        // database for having no open sale.
        throw Exception(QStringLiteral("Não foi possível ler a venda em aberto: ") + QString::fromUtf8(e.what()));
    }
}

// Cancelled items count too, so their numbers are not given out again. With no items, max()
// returns a null, which toInt turns into 0. A database error passes on to the caller.
int TVendaController::UltimoItem(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select max(ITEM) from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ?"), {IdVenda});
    return q.next() ? q.value(0).toInt() : 0;
}

// Returns the items of the sale with status 'P' as they were before the cancellation that this
// method then starts. Nothing is returned when there is no such sale or it cannot be read.
std::optional<QList<TVendaDetalheVO>> TVendaController::VendaComProblemas()
{
    QList<TVendaDetalheVO> itens;
    try {
        if (ContaSituacao(QStringLiteral("P")) == 0)
            return std::nullopt;
        itens = ItensDaSituacao(QStringLiteral("P"), false);
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaComProblemas:" << e.what();
        return std::nullopt;
    }
    // Must follow the reading: a successful cancellation turns the status to 'C', and the query
    // for 'P' would then miss the sale.
    CancelaVendaAnterior();
    return itens;
}

// Records the cancellation of the sale in hand in the database; it sends nothing to the printer.
// The caller's list is marked first and stays marked even if the transaction fails, which is only
// logged.
void TVendaController::CancelaVenda(TVendaCabecalhoVO& Venda, QList<TVendaDetalheVO>& Itens)
{
    for (TVendaDetalheVO& i : Itens) {
        i.TotalizadorParcial = QStringLiteral("Can-T");
        i.Cancelado = QStringLiteral("S");
    }
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        TTransacao t(db);
        QSqlQuery q(db);
        // The sale value goes into all three amounts, so the cancelled value equals the final one:
        // a sale of 50.00 is stored with 50.00 in each.
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S', VALOR_VENDA = ?, "
                               "VALOR_FINAL = ?, VALOR_CANCELADO = ? where ID = ?"),
                {Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda), Venda.Id});
        GravaHashCabecalho(db, Venda.Id);
        for (const TVendaDetalheVO& i : Itens)
            CancelaLinhaItem(db, i.Id);
        EstornaPagamentos(db, Venda.Id);
        // Its receivables and cheques, and the fuelings of the coupon pending again, with
        // the cancellation.
        TParcelaController::ExcluiContasDaVenda(db, Venda.Id);
        TAbastecimentoController::DevolveAbastecimentosDaVenda(Venda.Id);
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaVenda:" << e.what();
    }
    // The back-office document the sale had loaded, still open, is free again for any till.
    if (Venda.IdPreVenda > 0)
        TPreVendaController::LiberaPreVenda(Venda.IdPreVenda);
    // Stands outside the transaction, so the document is released even when the database step
    // above failed. An ID of 0 means that none was loaded.
    if (Venda.IdDAV > 0)
        TDAVController::LiberaDAV(Venda.IdDAV);
}

// Cancels one item and returns how many fuelings became pending again. A 0 can mean that the item
// had none or that the database step failed.
int TVendaController::CancelaItem(TVendaDetalheVO& Item)
{
    Item.TotalizadorParcial = QStringLiteral("Can-T");
    Item.Cancelado = QStringLiteral("S");
    try {
        const TContadores contadores = LeContadores();
        QSqlDatabase db = ConsultaBanco::Local();
        TValoresItem v = LeValoresItem(db, Item.Id);
        // The item takes the counters current at its cancellation, unlike CancelaLinhaItem, which
        // keeps the COO and CCF of the row.
        v.COO = contadores.COO;
        v.CCF = contadores.CCF;
        v.Totalizador = Item.TotalizadorParcial;
        v.Cancelado = Item.Cancelado;
        // A fuel item's fueling is pending again with the item's cancellation.
        TTransacao t(db);
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("update ECF_VENDA_DETALHE set CANCELADO = ?, TOTALIZADOR_PARCIAL = ?, CCF = ?, COO = ?, "
                               "HASH_TRIPA = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {v.Cancelado, v.Totalizador, v.CCF, v.COO, HashItem(v), Item.Id});
        q.finish();
        // In the same transaction as the item, and returned only after the commit, so the count
        // speaks of releases really stored.
        const int devolvidos = TAbastecimentoController::DevolveAbastecimentoDoItem(Item.Id);
        t.Confirma();
        return devolvidos;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaItem:" << e.what();
    }
    return 0;
}

// Looks at the sale with the largest ID, whatever its status. No sale, or a read error, answers
// false, so CancelaVendaAnterior then goes on to its check of the pending note.
bool TVendaController::CupomJaFoiCancelado()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select CUPOM_CANCELADO from ECF_VENDA_CABECALHO "
                                  "where ID = (select max(ID) from ECF_VENDA_CABECALHO)"));
        return q.next() && q.value(0).toString() == QLatin1String("S");
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CupomJaFoiCancelado:" << e.what();
        return false;
    }
}

namespace {

// The last sale (largest ID): its ID, COO and status; false without a sale.
bool UltimaVenda(QSqlDatabase Db, int& Id, int& COO, QString& Status)
{
    QSqlQuery q(Db);
    Executa(q, QStringLiteral("select ID, COO, STATUS_VENDA from ECF_VENDA_CABECALHO "
                              "where ID = (select max(ID) from ECF_VENDA_CABECALHO)"));
    // Without a sale the output arguments are left untouched, so the callers must test the result
    // first.
    if (!q.next())
        return false;
    Id = q.value(0).toInt();
    COO = q.value(1).toInt();
    Status = q.value(2).toString();
    return true;
}

// The database side of a previous sale's cancellation, in one transaction.
void GravaCancelamentoVenda(QSqlDatabase Db, int Id, int COO)
{
    TTransacao t(Db);
    QSqlQuery q(Db);
    // Only the ID is known here, so the cancelled value is copied from VALOR_FINAL inside the
    // statement.
    Executa(q,
            QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S', "
                           "VALOR_CANCELADO = VALOR_FINAL where ID = ?"),
            {Id});
    GravaHashCabecalho(Db, Id);
    // The IDs are gathered and the query finished first, because CancelaLinhaItem runs its own
    // statements on the same connection. Items cancelled earlier are included.
    Executa(q, QStringLiteral("select ID from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"), {Id});
    QList<int> itens;
    while (q.next())
        itens << q.value(0).toInt();
    q.finish();
    for (int item : itens)
        CancelaLinhaItem(Db, item);
    EstornaPagamentos(Db, Id);
    // Its receivables and cheques, and the fuelings of the coupon pending again, in the
    // same step: a stop or a retry that finds the printer's cancellation done records all
    // or none of it.
    TParcelaController::ExcluiContasDaVenda(Db, Id);
    TAbastecimentoController::DevolveAbastecimentosDaVenda(Id);
    // The coupon's take-out in the back office, keyed by its printer's serial.
    Executa(q, QStringLiteral("select SERIE_ECF from ECF_VENDA_CABECALHO where ID = ?"), {Id});
    const QString serie = q.next() ? q.value(0).toString().trimmed() : QString();
    q.finish();
    // Done before the commit: if this throws, the cancellation is not confirmed either.
    Biblioteca::GravaIntegracaoCupom(2, COO, 1, serie);
    t.Confirma();
}

// Cancels sale Id's coupon on the printer under a note (see OperacaoPendente).
void CancelaCupomNaImpressora(int Id)
{
    // NumCFC is read before the command is sent, so the note shows the printer as it was
    // beforehand. If it cannot be read, the note stays empty and the cancellation is still
    // attempted.
    std::optional<OperacaoPendente::TOperacao> nota;
    try {
        nota = OperacaoPendente::TOperacao{OperacaoPendente::TTipo::Cupom, Id, 0, 0, FDataModule->ZIVoECF->NumCFC()};
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaCupomNaImpressora:" << e.what();
    }
    OperacaoPendente::Executa(nota, [] { UECF::EcfCancelaCupom(); });
}

}  // namespace

// The last sale's coupon goes first: when the printer refuses, the database stays as
// it was. The items keep their COO and CCF; CANCELADOS gets the sale's own COO.
bool TVendaController::CancelaVendaAnterior()
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        int id = 0, coo = 0;
        QString status;
        if (!UltimaVenda(db, id, coo, status))
            return false;
        // Only sales with status 'F' or 'P' qualify. An open sale has its own path through
        // VendaAberta or CancelaVenda, and one already at 'C' is not cancelled twice.
        if (status != QLatin1String("F") && status != QLatin1String("P"))
            return false;
        // When the database already shows the coupon as cancelled, the printer is left alone and
        // only the records below are completed.
        if (!CupomJaFoiCancelado()) {
            // A cancellation the printer already did (its reply lost) is not sent again.
            if (!OperacaoPendente::JaFeita(OperacaoPendente::TTipo::Cupom, id, 0))
                CancelaCupomNaImpressora(id);
        }
        GravaCancelamentoVenda(db, id, coo);
        // Dropped only after the commit: if the till stops in between, the note remains and
        // ConcluiOperacaoPendente can finish the work.
        OperacaoPendente::Esquece();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaVendaAnterior:" << e.what();
        return false;
    }
}

// Settles the note left by an interrupted printer operation. It returns true only when a whole
// coupon's cancellation was completed here; an item's completion, a kept note and a dropped note
// all return false.
bool TVendaController::ConcluiOperacaoPendente()
{
    const std::optional<OperacaoPendente::TOperacao> nota = OperacaoPendente::Le();
    if (nota && nota->Tipo == OperacaoPendente::TTipo::FechaCupom) {
        // A coupon's close whose sale was stored (the till stopped before the note went):
        // the note serves only a sale still open.
        try {
            QSqlQuery q(ConsultaBanco::Local());
            Executa(q, QStringLiteral("select count(*) from ECF_VENDA_CABECALHO where ID = ? and STATUS_VENDA = 'A'"),
                    {nota->Id});
            // A count of 0 means that the sale is no longer open, so the note has served. While it
            // is open, the note is kept.
            if (q.next() && q.value(0).toInt() == 0)
                OperacaoPendente::Esquece();
        } catch (const std::exception& e) {
            qCWarning(lcVenda) << "ConcluiOperacaoPendente:" << e.what();
        }
        return false;
    }
    // A note of another type is left in place, untouched.
    if (!nota || (nota->Tipo != OperacaoPendente::TTipo::Item && nota->Tipo != OperacaoPendente::TTipo::Cupom))
        return false;
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        if (nota->Tipo == OperacaoPendente::TTipo::Cupom) {
            int id = 0, coo = 0;
            QString status;
            // The note applies only if its sale is still the last one and still awaits
            // cancellation. If sale 41 was noted and 42 exists by now, the printer is not asked.
            const bool ultima = UltimaVenda(db, id, coo, status) && id == nota->Id &&
                                (status == QLatin1String("F") || status == QLatin1String("P"));
            // Three outcomes: empty when the printer gives no answer, false when the cancellation
            // did not happen or the note no longer applies, true when the printer did it and the
            // database must follow.
            const std::optional<bool> feita = ultima ? OperacaoPendente::FeitaNaImpressora(*nota) : false;
            if (!feita)
                return false;  // the printer does not answer: the note waits
            OperacaoPendente::Esquece();
            if (!*feita)
                return false;
            qCInfo(lcVenda) << "Cancelamento do cupom" << coo << "concluído na retomada";
            GravaCancelamentoVenda(db, id, coo);
            return true;
        }
        // The item must still be live and its sale still open; otherwise the note is dropped below
        // without asking the printer.
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on "
                               "c.ID = d.ID_ECF_VENDA_CABECALHO where d.ID = ? and c.ID = ? and "
                               "c.STATUS_VENDA = 'A' and d.CANCELADO = 'N'"),
                {nota->IdItem, nota->Id});
        const bool vivo = q.next() && q.value(0).toInt() > 0;
        q.finish();
        const std::optional<bool> feita = vivo ? OperacaoPendente::FeitaNaImpressora(*nota) : false;
        // No answer from the printer: the note is kept for a later attempt.
        if (!feita)
            return false;
        OperacaoPendente::Esquece();
        if (*feita) {
            qCInfo(lcVenda) << "Cancelamento do item" << nota->Item << "concluído na retomada";
            // The ID is enough, because CancelaItem loads the remaining values from the row
            // itself.
            TVendaDetalheVO item;
            item.Id = nota->IdItem;
            CancelaItem(item);
        }
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "ConcluiOperacaoPendente:" << e.what();
    }
    // The sale goes on after an item's cancellation, so the caller is not told of a cancelled
    // coupon.
    return false;
}

// The sale controller's cancellations and the reading of an open or troubled sale.

#include "VendaController.h"

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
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
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select D.ID, C.ID as ID_CABECALHO, D.CFOP, D.ID_ECF_PRODUTO, D.QUANTIDADE, D.VALOR_UNITARIO, "
                           "D.VALOR_TOTAL, P.GTIN, C.CPF_CNPJ_CLIENTE from ECF_VENDA_CABECALHO C "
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
        itens << i;
    }
    return itens;
}

int ContaSituacao(const QString& Status)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = ?"), {Status});
    return q.next() ? q.value(0).toInt() : 0;
}

// Turns item Id to "Can-T", keeping its CANCELADO, COO and CCF, with its hash.
void CancelaLinhaItem(QSqlDatabase Db, int Id)
{
    TValoresItem v = LeValoresItem(Db, Id);
    v.Totalizador = QStringLiteral("Can-T");
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("update ECF_VENDA_DETALHE set TOTALIZADOR_PARCIAL = ?, HASH_TRIPA = ?, HASH_INCREMENTO = -1 "
                           "where ID = ?"),
            {v.Totalizador, HashItem(v), Id});
}

void EstornaPagamentos(QSqlDatabase Db, int IdVenda)
{
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("update ECF_TOTAL_TIPO_PGTO set ESTORNO = 'S', HASH_INCREMENTO = -1 "
                           "where ID_ECF_VENDA_CABECALHO = ?"),
            {IdVenda});
}

}  // namespace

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
        return std::nullopt;
    }
    // An open sale without a live item: cancelled, with the coupon the printer holds.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', HASH_INCREMENTO = -1 "
                                  "where STATUS_VENDA = 'A'"));
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
    }
    try {
        const TZIVoECFEstado estado = FDataModule->ZIVoECF->Estado();
        if (estado == estVenda || estado == estPagamento)
            UECF::EcfCancelaCupom();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
    }
    return std::nullopt;
}

void TVendaController::RenumeraVendaAberta(TVendaCabecalhoVO& Venda, int COO, int CCF)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        TTransacao transacao(db);
        QSqlQuery q(db);
        Executa(q, QStringLiteral("select ID from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"),
                {Venda.Id});
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        q.finish();
        for (int id : ids) {
            TValoresItem v = LeValoresItem(db, id);
            v.COO = COO;
            v.CCF = CCF;
            QSqlQuery u(db);
            Executa(u,
                    QStringLiteral("update ECF_VENDA_DETALHE set COO = ?, CCF = ?, HASH_TRIPA = ?, HASH_INCREMENTO = -1 "
                                   "where ID = ?"),
                    {COO, CCF, HashItem(v), id});
        }
        QSqlQuery c(db);
        Executa(c, QStringLiteral("update ECF_VENDA_CABECALHO set COO = ?, CCF = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {COO, CCF, Venda.Id});
        GravaHashCabecalho(db, Venda.Id);
        transacao.Confirma();
        Venda.COO = COO;
        Venda.CCF = CCF;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "RenumeraVendaAberta:" << e.what();
    }
}

bool TVendaController::VendaAberta(const QString& p)
{
    Q_UNUSED(p);
    try {
        return ContaSituacao(QStringLiteral("A")) > 0;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "VendaAberta:" << e.what();
        return false;
    }
}

int TVendaController::UltimoItem(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select max(ITEM) from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ?"), {IdVenda});
    return q.next() ? q.value(0).toInt() : 0;
}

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
    CancelaVendaAnterior();
    return itens;
}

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
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S', VALOR_VENDA = ?, "
                               "VALOR_FINAL = ?, VALOR_CANCELADO = ? where ID = ?"),
                {Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda), Venda.Id});
        GravaHashCabecalho(db, Venda.Id);
        for (const TVendaDetalheVO& i : Itens)
            CancelaLinhaItem(db, i.Id);
        EstornaPagamentos(db, Venda.Id);
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaVenda:" << e.what();
    }
}

void TVendaController::CancelaItem(TVendaDetalheVO& Item)
{
    Item.TotalizadorParcial = QStringLiteral("Can-T");
    Item.Cancelado = QStringLiteral("S");
    try {
        const TContadores contadores = LeContadores();
        QSqlDatabase db = ConsultaBanco::Local();
        TValoresItem v = LeValoresItem(db, Item.Id);
        v.COO = contadores.COO;
        v.CCF = contadores.CCF;
        v.Totalizador = Item.TotalizadorParcial;
        v.Cancelado = Item.Cancelado;
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("update ECF_VENDA_DETALHE set CANCELADO = ?, TOTALIZADOR_PARCIAL = ?, CCF = ?, COO = ?, "
                               "HASH_TRIPA = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {v.Cancelado, v.Totalizador, v.CCF, v.COO, HashItem(v), Item.Id});
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaItem:" << e.what();
    }
}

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

// The last sale's coupon goes first: when the printer refuses, the database stays as
// it was. The items keep their COO and CCF; CANCELADOS gets the sale's own COO.
bool TVendaController::CancelaVendaAnterior()
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        QSqlQuery q(db);
        Executa(q, QStringLiteral("select ID, COO, STATUS_VENDA from ECF_VENDA_CABECALHO "
                                  "where ID = (select max(ID) from ECF_VENDA_CABECALHO)"));
        if (!q.next())
            return false;
        const int id = q.value(0).toInt();
        const int coo = q.value(1).toInt();
        const QString status = q.value(2).toString();
        q.finish();
        if (status != QLatin1String("F") && status != QLatin1String("P"))
            return false;
        if (!CupomJaFoiCancelado())
            UECF::EcfCancelaCupom();

        TTransacao t(db);
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S', "
                               "VALOR_CANCELADO = VALOR_FINAL where ID = ?"),
                {id});
        GravaHashCabecalho(db, id);
        Executa(q, QStringLiteral("select ID from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"), {id});
        QList<int> itens;
        while (q.next())
            itens << q.value(0).toInt();
        q.finish();
        for (int item : itens)
            CancelaLinhaItem(db, item);
        EstornaPagamentos(db, id);
        Biblioteca::GravaIntegracaoCupom(2, coo, 1);
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CancelaVendaAnterior:" << e.what();
        return false;
    }
}

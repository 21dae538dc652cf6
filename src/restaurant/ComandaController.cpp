/*
 * Ends accounts of the outside ordering program once their coupon is settled, and works out the
 * pre-sale number, items and lines with which a restaurant table is closed. The account methods
 * write to the local database, and FechaComCupom is the one that joins the S2 row, FechaComanda
 * and ApagaItensComanda into a single transaction, in an order that depends on whether the coupon
 * was cancelled. The counter and table methods work on the connection they are given, or on Balcao
 * for the short form of ProximoNumeroVenda. No state is kept here between calls; what the methods
 * share lies in the tables.
 */
#include "ComandaController.h"

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "MesaController.h"
#include "UConsultaProduto.h"
#include "UPAF.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QThread>

Q_LOGGING_CATEGORY(lcComanda, "pdv.comanda")

void TComandaController::FechaComanda(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda,
                                      const QString& COO, const QString& NumFab, bool ZeraTotal)
{
    const int empresa = StrToInt(IdEmpresa.trimmed());
    const int id = StrToInt(IdComanda.trimmed());
    const QString coo = COO.trimmed();
    // ZeraTotal only adds fixed text to the statement, so the five bound values keep their order
    // either way. An empty COO is stored as null, while one that is not empty must be an integer,
    // as StrToInt reads it.
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(
        q,
        QStringLiteral("update COMANDA_CABECALHO set VL_ACRESCIMO = 0, VL_DESCONTO = 0, COUVERT = 0, SERVICO = 0, "
                       "ENTREGA = 0, CONSUMACAO = 0, DESCONTO = 0, %1COO_CUPOM = ?, NUM_FAB_C = ?, CUPOM = 'N', "
                       "STATUS = 'FECHADA', CR = 0, NECF = 0, CONFERIDO = 'N', HASH_INCREMENTO = -1 "
                       "where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID = ?")
            .arg(ZeraTotal ? QStringLiteral("TOTAL = 0, ") : QString()),
        {coo.isEmpty() ? QVariant() : QVariant(StrToInt(coo)), NumFab, TipoComanda, empresa, id});
}

void TComandaController::ApagaItensComanda(const QString& TipoComanda, const QString& IdEmpresa,
                                           const QString& IdComanda)
{
    const int empresa = StrToInt(IdEmpresa.trimmed());
    const int id = StrToInt(IdComanda.trimmed());
    QSqlDatabase db = ConsultaBanco::Local();
    ConsultaBanco::TTransacao t(db);
    QSqlQuery q(db);
    // A table name cannot be a bound parameter, so it is put into the text; both names come from
    // this fixed list.
    for (const char* tabela : {"COMANDA_DETALHE", "COMANDA_TIPO_PAGAMENTO"})
        ConsultaBanco::Executa(q,
                               QStringLiteral("delete from %1 where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID_COMANDA = ?")
                                   .arg(QLatin1String(tabela)),
                               {TipoComanda, empresa, id});
    t.Confirma();
}

bool TComandaController::FechaComCupom(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda,
                                       bool Cancelado, const QString& COO, const QString& NumFab, bool ExigeS2)
{
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    if (Cancelado) {
        // The S2 row reads the account's total before the close zeroes it.
        try {
            UPAF::GravaRegistroS2(IdEmpresa, TipoComanda, IdComanda, QStringLiteral("CANCELADO"), NumFab, COO);
        } catch (const std::exception& E) {
            qCWarning(lcComanda) << "S2 da comanda" << TipoComanda << IdComanda << "cancelada:" << E.what();
            // Leaving here skips Confirma, so neither the close nor the deletions take place.
            // Without ExigeS2 the account is still closed, just with no S2 row.
            if (ExigeS2)
                return false;
        }
        FechaComanda(TipoComanda, IdEmpresa, IdComanda, COO, NumFab, true);
    } else {
        // TOTAL is kept by this close, so the S2 row written after it still finds the amount. A
        // failure of that row is not caught here: it passes to the caller before Confirma, and the
        // close is not kept.
        FechaComanda(TipoComanda, IdEmpresa, IdComanda, COO, NumFab, false);
        UPAF::GravaRegistroS2(IdEmpresa, TipoComanda, IdComanda, QStringLiteral("NAO"), NumFab, COO);
    }
    ApagaItensComanda(TipoComanda, IdEmpresa, IdComanda);
    t.Confirma();
    return true;
}

int TComandaController::ProximoNumeroVenda(const QString& Selector)
{
    try {
        // The other overload already answers 0 when its statements fail; this handler also covers
        // a failure to get the connection itself.
        return ProximoNumeroVenda(Selector, ConsultaBanco::Balcao());
    } catch (const std::exception& E) {
        qCWarning(lcComanda) << "ProximoNumeroVenda" << E.what();
        return 0;
    }
}

int TComandaController::ProximoNumeroVenda(const QString& Selector, QSqlDatabase Db)
{
    const QString tabela = Selector == QLatin1String("1") ? QStringLiteral("TBNUMVENDA") : QStringLiteral("TBNUMVENDA1");
    const bool mysql = Db.driverName() == QLatin1String("QMYSQL");
    // The increment is one statement that answers the new value; a till that loses the
    // race for the row (Firebird reports the concurrent update) or for the first insert
    // (the key refuses a second row) tries again.
    QString ultimoErro;
    // Two hundred tries with a 2 ms pause after each failure give other tills at least 0.4 s to
    // finish. Only the last error is logged when all of them fail.
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        try {
            QSqlQuery q(Db);
            if (mysql) {
                // LAST_INSERT_ID with an argument stores the value for this connection alone, so
                // the select that follows reads this till's own number even if another till has
                // counted on in between. A NUMERO of 41 gives 42, and a null one gives 1.
                ConsultaBanco::Executa(q, QStringLiteral("update %1 set NUMERO = LAST_INSERT_ID(coalesce(NUMERO, 0) + 1)").arg(tabela));
                if (q.numRowsAffected() > 0) {
                    ConsultaBanco::Executa(q, QStringLiteral("select LAST_INSERT_ID()"));
                    if (q.next())
                        return q.value(0).toInt();
                }
            } else {
                ConsultaBanco::Executa(q, QStringLiteral("update %1 set NUMERO = coalesce(NUMERO, 0) + 1 returning NUMERO").arg(tabela));
                // A missing or null answer means that no row was updated, and control falls
                // through to the insert.
                if (q.next() && !q.value(0).isNull())
                    return q.value(0).toInt();
            }
            // Reached when the counter table has no row yet. If another till inserts first, the
            // fixed ID 1 makes this insert fail, and the next try finds that till's row and
            // updates it.
            ConsultaBanco::Executa(q, QStringLiteral("insert into %1 (ID, NUMERO) values (1, 1)").arg(tabela));
            return 1;
        } catch (const std::exception& E) {
            ultimoErro = QString::fromUtf8(E.what());
            QThread::msleep(2);
        }
    }
    qCWarning(lcComanda) << "ProximoNumeroVenda" << ultimoErro;
    return 0;
}

QList<TComandaController::TItemMesa> TComandaController::ItensDaMesa(int Mesa, QSqlDatabase Db)
{
    using ConsultaBanco::Executa;
    using ConsultaBanco::Texto;
    // The extras are read while the lines are still being walked, so they need a query of their
    // own; running them on q would drop the remaining lines.
    QSqlQuery q(Db), a(Db);
    // Numbers are fetched as text, which keeps decimal amounts from being rounded through a
    // double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    a.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select ID, GTIN, QTDE, VALOR, TOTAL, PRODUTO, UNIDADE, ECF_ICMS_ST from TBCOMANDA_DETALHE "
                              "where STATUS = 'A' and MESA = ? order by ID"),
            {Mesa});
    QList<TItemMesa> itens;
    while (q.next()) {
        TItemMesa linha;
        linha.Linha = q.value(0).toInt();
        linha.Gtin = Texto(q.value(1));
        TConsultaProduto produto;
        // Only the product's ID is taken from this lookup; name, unit and tax rate come from what
        // the order line stored. For an extra, further down, they come from the product.
        ConsultaProduto(linha.Gtin, produto, Db);
        linha.IdProduto = produto.ID;
        linha.Quantidade = q.value(2);
        linha.Valor = q.value(3);
        linha.Total = ConsultaBanco::Moeda(q.value(4));
        linha.Nome = Texto(q.value(5));
        linha.Unidade = Texto(q.value(6));
        linha.Icms = Texto(q.value(7));
        itens << linha;
        Executa(a, QStringLiteral("select CODIGO, VALOR from TBADICIONAIS where IDITEM = ? and TIPO = 'I' and VALOR > 0 "
                                  "order by ID"),
                {q.value(0)});
        while (a.next()) {
            TItemMesa extra;
            TConsultaProduto p;
            ConsultaProduto(Texto(a.value(0)), p, Db);
            if (p.CODIGO.isEmpty())
                throw Exception(QStringLiteral("Adicional %1 sem produto cadastrado").arg(Texto(a.value(0))));
            extra.Linha = linha.Linha;
            extra.IdProduto = p.ID;
            extra.Quantidade = 1;
            extra.Valor = a.value(1);
            extra.Total = ConsultaBanco::Moeda(a.value(1));
            extra.Gtin = p.CODIGO;
            extra.Nome = p.DESCRICAO;
            extra.Unidade = p.UNIDADE;
            extra.Icms = p.TECF;
            itens << extra;
        }
    }
    return itens;
}

QList<int> TComandaController::LinhasDaPreVenda(int Mesa, int PreVenda, QSqlDatabase Db)
{
    QSqlQuery q(Db);
    if (TMesaController::GuardaPreVenda(Db)) {
        // The lines the bill took that are still open.
        ConsultaBanco::Executa(q,
                               QStringLiteral("select ID, STATUS from TBCOMANDA_DETALHE where ID_PRE_VENDA = ? order by ID"),
                               {PreVenda});
        QList<int> linhas;
        // Tells a pre-sale that took no line from one whose lines are all closed by now. Both give
        // an empty list, but only the first is logged.
        bool tomou = false;
        while (q.next()) {
            tomou = true;
            if (ConsultaBanco::Texto(q.value(1)) == QLatin1String("A"))
                linhas << q.value(0).toInt();
        }
        if (!tomou)
            qCWarning(lcComanda) << "a pré-venda" << PreVenda << "da mesa" << Mesa
                                 << "não tomou nenhuma linha: nenhuma é fechada com ela";
        return linhas;
    }
    // A back office that keeps no line's pre-sale: the lines ordered up to the pre-sale.
    ConsultaBanco::Executa(q, QStringLiteral("select DATA_PV, HORA_PV from PRE_VENDA_CABECALHO where ID = ?"), {PreVenda});
    // If the pre-sale is not found, the date stays invalid and each open line of the table counts.
    QDate dia;
    QString hora;
    if (q.next()) {
        dia = q.value(0).toDate();
        hora = ConsultaBanco::Texto(q.value(1)).trimmed();
    }
    q.finish();
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID, DATA, HORA from TBCOMANDA_DETALHE where MESA = ? and STATUS = 'A' "
                                          "order by ID"),
                           {Mesa});
    QList<int> linhas;
    while (q.next()) {
        const QDate diaLinha = q.value(1).toDate();
        const QString horaLinha = ConsultaBanco::Texto(q.value(2)).trimmed();
        // "hh:nn:ss" texts compare as the times they hold.
        const bool depois = dia.isValid() && diaLinha.isValid() &&
                            (diaLinha > dia || (diaLinha == dia && !hora.isEmpty() && !horaLinha.isEmpty() && horaLinha > hora));
        // A line is left out only when it is provably later. For a pre-sale written at 20:15:00, a
        // line of the same day at 20:15:00 counts and one at 20:15:01 does not.
        if (!depois)
            linhas << q.value(0).toInt();
    }
    return linhas;
}

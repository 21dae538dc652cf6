#include "ComandaController.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"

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
    for (const char* tabela : {"COMANDA_DETALHE", "COMANDA_TIPO_PAGAMENTO"})
        ConsultaBanco::Executa(q,
                               QStringLiteral("delete from %1 where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID_COMANDA = ?")
                                   .arg(QLatin1String(tabela)),
                               {TipoComanda, empresa, id});
    t.Confirma();
}

int TComandaController::ProximoNumeroVenda(const QString& Selector)
{
    try {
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
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        try {
            QSqlQuery q(Db);
            if (mysql) {
                ConsultaBanco::Executa(q, QStringLiteral("update %1 set NUMERO = LAST_INSERT_ID(coalesce(NUMERO, 0) + 1)").arg(tabela));
                if (q.numRowsAffected() > 0) {
                    ConsultaBanco::Executa(q, QStringLiteral("select LAST_INSERT_ID()"));
                    if (q.next())
                        return q.value(0).toInt();
                }
            } else {
                ConsultaBanco::Executa(q, QStringLiteral("update %1 set NUMERO = coalesce(NUMERO, 0) + 1 returning NUMERO").arg(tabela));
                if (q.next() && !q.value(0).isNull())
                    return q.value(0).toInt();
            }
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

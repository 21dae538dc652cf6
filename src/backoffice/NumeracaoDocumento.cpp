#include "NumeracaoDocumento.h"

#include "BancoDados.h"
#include "ConsultaBanco.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNumeracao, "pdv.numeracao")

using ConsultaBanco::Executa;

namespace NumeracaoDocumento {

const QString PreVenda = QStringLiteral("PRE_VENDA");
const QString DAV = QStringLiteral("DAV");

namespace {

bool EhMySQL(const QSqlDatabase& Db) { return Db.driverName() == BancoDados::DriverQt(BancoDados::bdMySQL); }

// The kind's row locked for the caller's transaction, created when missing: its ULTIMO.
qint64 TravaUltimo(QSqlDatabase Db, const QString& Tipo)
{
    QSqlQuery q(Db);
    try {
        Executa(q, EhMySQL(Db) ? QStringLiteral("select ULTIMO from NUMERACAO_DOCUMENTO where TIPO = ? for update")
                               : QStringLiteral("select ULTIMO from NUMERACAO_DOCUMENTO where TIPO = ? with lock"),
                {Tipo});
        if (q.next())
            return q.value(0).toLongLong();
        q.finish();
        // The first number of the kind: another till creating the row at the same moment
        // makes this insert fail, and the caller draws again.
        Executa(q, QStringLiteral("insert into NUMERACAO_DOCUMENTO (TIPO, ULTIMO) values (?, 0)"), {Tipo});
        return 0;
    } catch (const ENumeracaoOcupada&) {
        throw;
    } catch (const Exception& E) {
        throw ENumeracaoOcupada(E.Message());
    }
}

qint64 UmNumero(QSqlDatabase Db, const QString& Sql)
{
    QSqlQuery q(Db);
    Executa(q, Sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

}  // namespace

bool TemNumeracao(QSqlDatabase Db)
{
    QSqlQuery q(Db);
    if (q.exec(QStringLiteral("select TIPO from NUMERACAO_DOCUMENTO where 1 = 0")))
        return true;
    qCWarning(lcNumeracao) << "a retaguarda não tem a tabela NUMERACAO_DOCUMENTO: o novo número segue o maior que ela "
                              "guarda, e um número apagado pode ser dado de novo";
    return false;
}

qint64 Proximo(QSqlDatabase Db, const QString& Tipo, const std::function<qint64()>& Maior)
{
    if (!TemNumeracao(Db))
        return Maior() + 1;
    const qint64 ultimo = TravaUltimo(Db, Tipo);
    const qint64 novo = std::max(ultimo, Maior()) + 1;
    QSqlQuery q(Db);
    Executa(q, QStringLiteral("update NUMERACAO_DOCUMENTO set ULTIMO = ? where TIPO = ?"), {novo, Tipo});
    return novo;
}

void Eleva(QSqlDatabase Db, const QString& Tipo, qint64 Numero)
{
    if (!TemNumeracao(Db))
        return;
    if (TravaUltimo(Db, Tipo) >= Numero)
        return;
    QSqlQuery q(Db);
    Executa(q, QStringLiteral("update NUMERACAO_DOCUMENTO set ULTIMO = ? where TIPO = ?"), {Numero, Tipo});
}

void EmTransacao(QSqlDatabase Db, const std::function<void()>& Corpo)
{
    for (int tentativa = 0;; ++tentativa) {
        try {
            ConsultaBanco::TTransacao t(Db);
            Corpo();
            t.Confirma();
            return;
        } catch (const ENumeracaoOcupada& E) {
            if (tentativa >= 3)
                throw;
            qCInfo(lcNumeracao) << "numeração ocupada por outro caixa, nova tentativa:" << E.what();
        }
    }
}

qint64 MaiorPreVenda(QSqlDatabase Db) { return UmNumero(Db, QStringLiteral("select max(ID) from PRE_VENDA_CABECALHO")); }

qint64 MaiorNumeroDAV(QSqlDatabase Db)
{
    return UmNumero(Db, EhMySQL(Db) ? QStringLiteral("select max(case when trim(NUMERO_DAV) regexp '^[0-9]{1,18}$' then "
                                                     "cast(trim(NUMERO_DAV) as signed) end) from DAV_CABECALHO")
                                    : QStringLiteral("select max(case when trim(NUMERO_DAV) similar to '[0-9]{1,18}' "
                                                     "then cast(trim(NUMERO_DAV) as bigint) end) from DAV_CABECALHO"));
}

}  // namespace NumeracaoDocumento

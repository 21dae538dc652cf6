#include "NumeracaoDocumento.h"

#include "ConsultaBanco.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlQuery>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNumeracao, "pdv.numeracao")

using ConsultaBanco::Executa;

namespace NumeracaoDocumento {

const QString PreVenda = QStringLiteral("PRE_VENDA");
const QString DAV = QStringLiteral("DAV");

namespace {

using ConsultaBanco::EhMySQL;

// A counter of the back office: the column of the row whose key is Chave.
struct TContador {
    QString Tabela;
    QString Coluna;
    QString Chave;
    QVariant Valor;
};

bool TemTabela(QSqlDatabase Db, const QString& Tabela)
{
    QSqlQuery q(Db);
    return q.exec(QStringLiteral("select 1 from %1 where 1 = 0").arg(Tabela));
}

// The counters of a kind kept in step: the kind's row of NUMERACAO_DOCUMENTO and, for the
// pre-sales, the back office's pre-sale counter TBNUMVENDA, from which the tills number
// the pre-sales of the tables they close (so neither gives a number the other gave).
QList<TContador> Contadores(QSqlDatabase Db, const QString& Tipo)
{
    QList<TContador> c;
    if (TemNumeracao(Db))
        c << TContador{QStringLiteral("NUMERACAO_DOCUMENTO"), QStringLiteral("ULTIMO"), QStringLiteral("TIPO"), Tipo};
    if (Tipo == PreVenda && TemTabela(Db, QStringLiteral("TBNUMVENDA")))
        c << TContador{QStringLiteral("TBNUMVENDA"), QStringLiteral("NUMERO"), QStringLiteral("ID"), 1};
    return c;
}

// The counter's row locked for the caller's transaction, created when missing: its value.
qint64 Trava(QSqlDatabase Db, const TContador& C)
{
    QSqlQuery q(Db);
    try {
        Executa(q,
                QStringLiteral("select %1 from %2 where %3 = ? %4")
                    .arg(C.Coluna, C.Tabela, C.Chave, EhMySQL(Db) ? QStringLiteral("for update") : QStringLiteral("with lock")),
                {C.Valor});
        if (q.next())
            return q.value(0).toLongLong();
        q.finish();
        // The first number of the kind: another till creating the row at the same moment
        // makes this insert fail, and the caller draws again.
        Executa(q, QStringLiteral("insert into %1 (%2, %3) values (?, 0)").arg(C.Tabela, C.Chave, C.Coluna), {C.Valor});
        return 0;
    } catch (const ConsultaBanco::EBancoOcupado& E) {
        // Held all along the wait (as MySQL tells it): drawing again would wait as long again.
        if (E.Esgotou)
            throw;
        throw ENumeracaoOcupada(E.Message());
    } catch (const Exception& E) {
        throw ENumeracaoOcupada(E.Message());
    }
}

void Grava(QSqlDatabase Db, const TContador& C, qint64 Numero)
{
    QSqlQuery q(Db);
    Executa(q, QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(C.Tabela, C.Coluna, C.Chave), {Numero, C.Valor});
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
    if (TemTabela(Db, QStringLiteral("NUMERACAO_DOCUMENTO")))
        return true;
    qCWarning(lcNumeracao) << "a retaguarda não tem a tabela NUMERACAO_DOCUMENTO: o novo número segue o maior que ela "
                              "guarda, e um número apagado pode ser dado de novo";
    return false;
}

qint64 Proximo(QSqlDatabase Db, const QString& Tipo, const std::function<qint64()>& Maior, qint64 Teto)
{
    const QList<TContador> contadores = Contadores(Db, Tipo);
    qint64 ultimo = 0;
    for (const TContador& c : contadores) {
        const qint64 contador = Trava(Db, c);
        if (contador > Teto) {
            qCWarning(lcNumeracao).noquote() << QStringLiteral("%1 de %2 (%3) acima de %4, o maior número que o campo "
                                                               "guarda: deixado de lado")
                                                    .arg(c.Coluna, c.Tabela)
                                                    .arg(contador)
                                                    .arg(Teto);
            continue;
        }
        ultimo = std::max(ultimo, contador);
    }
    const qint64 maior = std::max(ultimo, Maior());
    if (maior >= Teto)
        throw Exception(QStringLiteral("A numeração de %1 chegou a %2, o maior número que o campo guarda: não há número "
                                       "novo acima dos já dados. Corrija a numeração na retaguarda (ULTIMO de "
                                       "NUMERACAO_DOCUMENTO, TIPO '%1').")
                            .arg(Tipo)
                            .arg(maior));
    const qint64 novo = maior + 1;
    for (const TContador& c : contadores)
        Grava(Db, c, novo);
    return novo;
}

void Eleva(QSqlDatabase Db, const QString& Tipo, qint64 Numero)
{
    for (const TContador& c : Contadores(Db, Tipo))
        if (Trava(Db, c) < Numero)
            Grava(Db, c, Numero);
}

void EmTransacao(QSqlDatabase Db, const std::function<void()>& Corpo)
{
    const ConsultaBanco::TEsperaCurta espera(Db);
    // The engine's wait, measured: a counter another till held through most of it
    // (Firebird tells that as it tells a change made meanwhile) is not waited on again;
    // a draw at the same moment as another till's fails within milliseconds.
    QElapsedTimer esperado;
    esperado.start();
    const qint64 limite = ConsultaBanco::SegundosDeEsperaCurta * 1000LL / 2;
    for (int tentativa = 0;; ++tentativa) {
        try {
            ConsultaBanco::TTransacao t(Db);
            Corpo();
            t.Confirma();
            return;
        } catch (const ENumeracaoOcupada& E) {
            if (tentativa >= 3 || esperado.hasExpired(limite))
                throw;
            qCInfo(lcNumeracao) << "numeração ocupada por outro caixa, nova tentativa:" << E.what();
        }
    }
}

qint64 MaiorPreVenda(QSqlDatabase Db) { return UmNumero(Db, QStringLiteral("select max(ID) from PRE_VENDA_CABECALHO")); }

qint64 MaiorNumeroDAV(QSqlDatabase Db)
{
    const QString numero = ComoNumero(Db, QStringLiteral("trim(NUMERO_DAV)"));
    return UmNumero(Db, QStringLiteral("select max(%1) from DAV_CABECALHO where %1 <= %2")
                            .arg(numero)
                            .arg(MaiorDAVDaRetaguarda));
}

bool DAVComNumero(QSqlDatabase Db, qint64 Numero)
{
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("select count(*) from DAV_CABECALHO where %1 = ?")
                .arg(ComoNumero(Db, QStringLiteral("trim(NUMERO_DAV)"))),
            {Numero});
    return q.next() && q.value(0).toLongLong() > 0;
}

QString ComoNumero(const QSqlDatabase& Db, const QString& Coluna)
{
    return EhMySQL(Db) ? QStringLiteral("(CASE WHEN %1 REGEXP '^[0-9]{1,18}$' THEN CAST(%1 AS SIGNED) END)").arg(Coluna)
                       : QStringLiteral("(CASE WHEN %1 SIMILAR TO '[0-9]{1,18}' THEN CAST(%1 AS BIGINT) END)").arg(Coluna);
}

}  // namespace NumeracaoDocumento

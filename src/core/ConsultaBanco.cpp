#include "ConsultaBanco.h"

#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"

#include <QSqlError>

namespace ConsultaBanco {

namespace {

const TFDataModule& Modulo()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule;
}

[[noreturn]] void Falha(const QSqlQuery& Q)
{
    const QString erro = Q.lastError().text();
    throw Exception(erro.isEmpty() ? QStringLiteral("Banco de dados não conectado") : erro);
}

}  // namespace

QSqlDatabase Local() { return Modulo().Conexao(); }

QSqlDatabase Balcao() { return Modulo().ConexaoBalcao(); }

void Executa(QSqlQuery& Q, const QString& Sql, const QVariantList& Valores)
{
    if (!Q.prepare(Sql))
        Falha(Q);
    for (const QVariant& v : Valores)
        Q.addBindValue(v);
    // The Firebird driver answers true when the statement ran but its commit failed.
    if (!Q.exec() || Q.lastError().isValid())
        Falha(Q);
}

int InsereComId(QSqlDatabase Db, const QString& Insert, const QVariantList& Valores)
{
    QSqlQuery q(Db);
    if (Db.driverName() == QLatin1String("QMYSQL")) {
        Executa(q, Insert, Valores);
        const QVariant id = q.lastInsertId();
        if (!id.isValid())
            throw Exception(QStringLiteral("O banco não informou o ID inserido"));
        return id.toInt();
    }
    Executa(q, Insert + QStringLiteral(" returning ID"), Valores);
    if (!q.next())
        throw Exception(QStringLiteral("O banco não informou o ID inserido"));
    return q.value(0).toInt();
}

TTransacao::TTransacao(QSqlDatabase Db) : FDb(Db)
{
    if (!FDb.transaction())
        throw Exception(FDb.lastError().text());
    FAberta = true;
}

TTransacao::~TTransacao()
{
    if (FAberta)
        FDb.rollback();
}

void TTransacao::Confirma()
{
    if (!FDb.commit())
        throw Exception(FDb.lastError().text());
    FAberta = false;
}

QString TextoLivre() { return QStringLiteral("cast(? as char(255))"); }

QString Texto(const QVariant& Valor)
{
    if (Valor.isNull())
        return QString();
    if (Valor.typeId() == QMetaType::QDate)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Valor.toDate());
    if (Valor.typeId() == QMetaType::QDateTime)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Valor.toDateTime());
    return Valor.toString();
}

Currency Moeda(const QVariant& Valor)
{
    const QString t = Valor.isNull() ? QString() : Valor.toString().trimmed();
    return t.isEmpty() ? Currency() : Currency::FromString(t);
}

double Numero(const QVariant& Valor)
{
    const QString t = Valor.isNull() ? QString() : Valor.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
    return v;
}

}  // namespace ConsultaBanco

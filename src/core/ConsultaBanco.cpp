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

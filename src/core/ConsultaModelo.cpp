/*
 * Runs one fixed select, keeps its rows in memory and serves them in two ways. Views read through
 * data, which turns dates, times and masked columns into text, while Valor asks the base class
 * directly and gets the unformatted value. Masks are held apart from the rows, so they can be set
 * before Abre and survive Fecha.
 */
#include "ConsultaModelo.h"

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TConsultaModelo::TConsultaModelo(const QString& Sql, QObject* Parent) : QSqlQueryModel(Parent), FSql(Sql) {}

void TConsultaModelo::Abre()
{
    // Resets FAtivo before anything can throw, so a failed reopening does not leave the model
    // marked active.
    Fecha();
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, FSql);
    setQuery(std::move(q));
    // The base model may fetch in batches, and rowCount, which bounds Valor, counts only rows
    // already fetched.
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid())
        throw Exception(lastError().text());
    FAtivo = true;
}

void TConsultaModelo::Fecha()
{
    clear();
    FAtivo = false;
}

void TConsultaModelo::DefineMascara(const QString& Coluna, const QString& Mascara)
{
    FMascaras.insert(Coluna.toUpper(), Mascara);
}

QVariant TConsultaModelo::Valor(int Linha, const QString& Coluna) const
{
    const int c = record().indexOf(Coluna);
    if (c < 0 || Linha < 0 || Linha >= rowCount())
        return {};
    return QSqlQueryModel::data(index(Linha, c), Qt::EditRole);
}

QVariant TConsultaModelo::data(const QModelIndex& Indice, int Papel) const
{
    const QVariant v = QSqlQueryModel::data(Indice, Papel);
    if (Papel != Qt::DisplayRole || v.isNull())
        return v;
    // Dates and times as the shop reads them, never in the machine's locale.
    switch (v.typeId()) {
    case QMetaType::QDate: return FormatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate());
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), v.toDateTime());
    default: break;
    }
    // Upper-cased like the keys DefineMascara stores, so the case of the column name does not
    // matter.
    const auto m = FMascaras.constFind(record().fieldName(Indice.column()).toUpper());
    if (m == FMascaras.constEnd())
        return v;
    return FormatFloat(*m, ConsultaBanco::Numero(v));
}

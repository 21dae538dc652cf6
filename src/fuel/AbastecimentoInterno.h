#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// What the fuel controller's two units share.
namespace AbastecimentoInterno {

// Sql run on the local connection with its values bound, decimals read as their exact text.
QSqlQuery Consulta(const QString& Sql, const QVariantList& Valores = {});
// A litre or totaliser figure computed from others, cleared of binary noise.
double Litros(double Valor);
// The IDs of the fuelings marked "Selecionado", in ID order.
QList<int> Selecionados();
// A "dd/mm/yyyy" text as a date; raises EConvertError when it is no date.
QVariant Data(const QString& Texto);

}  // namespace AbastecimentoInterno

#pragma once

#include "AbastecimentoController.h"

#include <QList>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

// What the fuel controller's units share.
Q_DECLARE_LOGGING_CATEGORY(lcAbastecimentoVenda)

namespace AbastecimentoInterno {

// Sql run on the local connection with its values bound, decimals read as their exact text.
QSqlQuery Consulta(const QString& Sql, const QVariantList& Valores = {});
// A litre or totaliser figure computed from others, cleared of binary noise.
double Litros(double Valor);
// The IDs of the fuelings marked "Selecionado", in ID order.
QList<int> Selecionados();
// A "dd/mm/yyyy" text as a date; raises EConvertError when it is no date.
QVariant Data(const QString& Texto);
// Sells Cobranca's item on the open sale of the sale screen (the sale opened first when
// none is, after the screen's checks of printer and movement): the tank's product, the
// coupon's quantity and price, the pump's value as its total. False when the sale
// screen opened no sale or does not know the product (its message shown); a refused
// item raises as the sale screen raises.
bool VendeItemNoCaixa(const TCobrancaAbastecimento& Cobranca);
// The charge of pending fueling Id (set aside when it cannot be sold); none when the
// fueling is not pending.
std::optional<TCobrancaAbastecimento> CobrancaPendente(int Id);

}  // namespace AbastecimentoInterno

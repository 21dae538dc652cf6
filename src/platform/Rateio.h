#pragma once

#include "Currency.h"

#include <QList>
#include <QString>

// The spread of a discount or surcharge given on a coupon's subtotal over its items,
// one rule for the fiscal printers the program emulates and for the sale it stores, so
// that the printer's totals per tax rate, the coupons and the stored items agree to the
// cent.

// A live item of the coupon as the spread sees it (a cancelled item takes no share and
// is left out): its total, its tax rate's totaliser (any text that tells the rates
// apart) and the rate's percentage.
struct TItemRateio {
    Currency Base;
    QString Totalizador;
    double Aliquota = 0;
};

// The item that takes what the spread leaves over: the first item of the totaliser
// whose items add up to the most; between totalisers of equal totals the one of the
// higher percentage, then the one whose first item comes first. -1 without items.
int ItemDoResto(const QList<TItemRateio>& Itens);

// The share of Valor (negative for a discount) of each item: its Base x Valor / the sum
// of the Bases, cut towards zero to Decimais decimals (0 to 4); what the cuts leave goes
// to ItemDoResto, so that the shares add up to Valor. A sum of 0 gives Valor whole to
// that item.
// A discount never takes an item below one cent (its Base plus its share): the cents the
// cuts leave go to ItemDoResto when it can take them all and stay at a cent or more;
// otherwise to the items that can take them, the largest first (between equal ones the
// first), each down to one cent. Only a discount that leaves less than a cent an item
// (which the till refuses) takes items below it: then down to 0, and what not even that
// can carry (a discount above the sum) goes to ItemDoResto.
QList<Currency> RateiaValor(const QList<TItemRateio>& Itens, Currency Valor, int Decimais = 2);

// The spread of a subtotal discount or surcharge over a coupon's items: the shares are
// cut to the cent, the cents left go to one item chosen by its tax rate's totaliser, and
// the shares always add up to the amount spread.
#include "Rateio.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

Currency C(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }

// "total|totaliser|rate" per item.
QList<TItemRateio> Itens(const QStringList& Linhas)
{
    QList<TItemRateio> r;
    for (const QString& l : Linhas) {
        const QStringList c = l.split(u'|');
        r.append({Currency::FromString(c[0]), c[1], c[2].toDouble()});
    }
    return r;
}

QStringList Textos(const QList<Currency>& Partes)
{
    QStringList r;
    for (const Currency& p : Partes)
        r << p.ToString();
    return r;
}

TEST(Rateio, OsCentavosVaoOndeOsTotaisFicamIguais)
{
    struct Caso {
        const char* Nome;
        QStringList Itens;
        const char* Valor;
        QStringList Partes;
    };
    const Caso casos[] = {
        // 1,50 over three rates: 1,49 by the cut, the cent to the greatest total (18 %).
        {"acrescimo sobre tres aliquotas",
         {"400|04T1800|18", "200|03T1200|12", "64.71|02T0700|7"},
         "1.5",
         {"0.91", "0.45", "0.14"}},
        // A discount is spread the same way, with its sign.
        {"desconto", {"33.33|01T1800|18", "33.33|01T1800|18", "33.34|01T1800|18"}, "-10", {"-3.34", "-3.33", "-3.33"}},
        // Equal totals: the higher rate takes the cent, wherever it stands.
        {"empate de totais: a maior aliquota", {"10|01T0700|7", "10|02T1800|18", "10|03T1200|12"}, "-10",
         {"-3.33", "-3.34", "-3.33"}},
        // Equal totals and rates (tax substitution and exempt): the totaliser seen first.
        {"empate de aliquotas: o primeiro totalizador", {"5|II|0", "5|FF|0"}, "1", {"0.5", "0.5"}},
        {"empate de aliquotas com sobra", {"1|NN|0", "1|FF|0", "1|II|0"}, "0.1", {"0.04", "0.03", "0.03"}},
        // The cent goes to the first item of the greatest totaliser, not to the greatest item.
        {"o primeiro item do maior totalizador",
         {"1|FF|0", "2|01T1800|18", "9|01T1800|18", "10|02T0700|7"},
         "1",
         {"0.04", "0.11", "0.4", "0.45"}},
        // Nothing to divide by: the whole amount to that item.
        {"soma zero", {"0|01T1800|18", "0|02T0500|5"}, "5", {"5", "0"}},
        {"valor zero", {"3|01T1800|18"}, "0", {"0"}},
        {"sem itens", {}, "2", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QList<Currency> partes = RateiaValor(Itens(c.Itens), C(c.Valor));
        EXPECT_EQ(Textos(partes), c.Partes);
        Currency soma;
        for (const Currency& p : partes)
            soma += p;
        if (!c.Itens.isEmpty())
            EXPECT_EQ(soma, C(c.Valor));
    }
}

// The cut keeps the decimals asked for (the sale keeps its configured decimals).
TEST(Rateio, CasasDecimais)
{
    const QList<TItemRateio> itens = Itens({"1|A|0", "1|B|0", "1|C|0"});
    EXPECT_EQ(Textos(RateiaValor(itens, C("1"), 3)), (QStringList{"0.334", "0.333", "0.333"}));
    EXPECT_EQ(Textos(RateiaValor(itens, C("1"), 0)), (QStringList{"1", "0", "0"}));
}

}  // namespace

// The spread of a subtotal discount or surcharge over a coupon's items: the shares are
// cut to the cent, the cents left go to one item chosen by its tax rate's totaliser (or,
// for a discount it cannot take and keep a cent, to the largest items), and the shares
// always add up to the amount spread.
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

// A coupon's items ("total|totaliser|rate"), the amount spread and the shares expected.
struct Caso {
    const char* Nome;
    QStringList Itens;
    const char* Valor;
    QStringList Partes;
};

TEST(Rateio, OsCentavosVaoOndeOsTotaisFicamIguais)
{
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

// A discount whose cents the rule's item cannot take and keep a cent (a first item of 0,05
// among twenty-one under 10 % off; one of 0,01): the cents go to the items that can take
// them, the largest first, a cent each, and no item ends below a cent.
TEST(Rateio, DescontoNaoDeixaItemAbaixoDeUmCentavo)
{
    // 0,05 and twenty of 1,99 (39,85), 10 % off (3,98): the cut gives 0 and 0,19 each, and
    // the 0,18 left no longer go to the first item (0,05 - 0,18 = -0,13) but a cent each
    // to the first eighteen of the largest.
    QStringList vinteUm{"0.05|01T1800|18"};
    QStringList partesVinteUm{"0"};
    for (int i = 0; i < 20; ++i) {
        vinteUm << "1.99|01T1800|18";
        partesVinteUm << (i < 18 ? "-0.2" : "-0.19");
    }
    const Caso casos[] = {
        {"vinte e um itens, o primeiro de 0,05", vinteUm, "-3.98", partesVinteUm},
        // The item the rule names (the first of the greatest rate) takes the cents when it
        // can: the rule as before.
        {"o item do resto pode", {"10|01T1800|18", "0.05|02T0700|7", "5|01T1800|18"}, "-1.5",
         {"-1.01", "0", "-0.49"}},
        // It cannot (0,01): the largest take them, a cent each.
        {"o item do resto nao pode", {"0.01|01T1800|18", "10|01T1800|18", "1.99|02T0700|7", "1.99|02T0700|7"},
         "-6", {"0", "-4.29", "-0.86", "-0.85"}},
        // Surcharges never lower an item: the rule as before.
        {"acrescimo", {"0.01|01T1800|18", "10|01T1800|18"}, "0.07", {"0.01", "0.06"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(Textos(RateiaValor(Itens(c.Itens), C(c.Valor))), c.Partes);
    }
}

// Every discount from a cent to the largest that leaves a cent an item, over coupons of
// tiny and large items under one to four rates: the shares add up to the discount, none is
// positive, and no item ends below a cent. Where the item the rule names can take the
// cents, the shares are the proportional cut with the cents on it (as before).
TEST(Rateio, TodoDescontoPossivel)
{
    quint32 semente = 172;
    const auto sorteio = [&semente](quint32 N) {
        semente = semente * 1103515245u + 12345u;
        return (semente >> 16) % N;
    };
    const char* valores[] = {"0.01", "0.02", "0.03", "0.05", "0.09", "0.1", "0.33", "0.99", "1.99", "3.34", "10", "25.5"};
    const char* aliquotas[] = {"01T1800|18", "02T0700|7", "FF|0", "II|0"};
    const Currency centavo = C("0.01");
    int conferidos = 0;
    for (int cupom = 0; cupom < 60; ++cupom) {
        // Few items of any size, or many tiny ones.
        const bool poucos = cupom < 30;
        const int n = poucos ? 1 + int(sorteio(6)) : 7 + int(sorteio(19));
        const int taxas = 1 + int(sorteio(4));
        QStringList linhas;
        Currency soma;
        for (int i = 0; i < n; ++i) {
            const char* v = valores[sorteio(poucos ? 12 : 6)];
            linhas << QString::fromLatin1(v) + u'|' + QString::fromLatin1(aliquotas[sorteio(taxas)]);
            soma += C(v);
        }
        const QList<TItemRateio> itens = Itens(linhas);
        const int resto = ItemDoResto(itens);
        for (Currency d = centavo; d <= soma - centavo * qint64(n); d += centavo) {
            SCOPED_TRACE((linhas.join(u' ') + QStringLiteral(" desconto ") + d.ToString()).toStdString());
            const QList<Currency> partes = RateiaValor(itens, -d);
            ASSERT_EQ(partes.size(), n);
            // The rule as before: the proportional cut, the cents on the rule's item.
            QList<Currency> antes(n);
            Currency cortado;
            for (int i = 0; i < n; ++i) {
                antes[i] = Currency::FromRaw(itens[i].Base.Raw() * -d.Raw() / soma.Raw() / 100 * 100);
                cortado += antes[i];
            }
            antes[resto] += -d - cortado;
            Currency total;
            for (int i = 0; i < n; ++i) {
                total += partes[i];
                ASSERT_LE(partes[i], Currency());
                ASSERT_GE(itens[i].Base + partes[i], centavo) << "item " << i;
            }
            ASSERT_EQ(total, -d);
            if (itens[resto].Base + antes[resto] >= centavo)
                ASSERT_EQ(Textos(partes), Textos(antes));
            ++conferidos;
        }
    }
    EXPECT_GT(conferidos, 1000);
}

// A discount that cannot leave a cent an item (what the till refuses) takes none below 0;
// one above the sum puts the rest on the rule's item.
TEST(Rateio, DescontoSemCentavoParaCadaItem)
{
    // The review's case: 19,96 of items, 19,95 off.
    const QList<TItemRateio> itens = Itens({"0.01|01T1800|18", "10|01T1800|18", "1.99|02T0700|7", "1.99|02T0700|7",
                                             "1.99|02T0700|7", "1.99|02T0700|7", "1.99|02T0700|7"});
    const QList<Currency> partes = RateiaValor(itens, C("-19.95"));
    Currency total;
    for (int i = 0; i < itens.size(); ++i) {
        total += partes[i];
        EXPECT_GE(itens[i].Base + partes[i], Currency()) << i;
    }
    EXPECT_EQ(total, C("-19.95"));
    // Above the sum: the proportional cut, the cent left on the rule's item.
    EXPECT_EQ(Textos(RateiaValor(Itens({"1|A|0", "2|A|0"}), C("-4"))), (QStringList{"-1.34", "-2.66"}));
}

}  // namespace

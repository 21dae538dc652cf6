/*
 * Checks decimal truncation and rounding of doubles, and the fixed-point Currency, a 64-bit count
 * of ten-thousandths. The rounding functions for doubles read the value as the decimal a person
 * would write, except ArredondaBinario, which follows the exact binary expansion. The Currency
 * tests go from text and doubles to Raw(), then through arithmetic, comparison and rounding. Raw()
 * is compared because it shows the last unit, and results that do not fit must throw rather than
 * wrap.
 */
#include "Currency.h"
#include "Decimal.h"
#include "Exception.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// One input and its expected result at two decimals under truncation and the three rounding modes.
// 2.505 separates the modes: raMeioAcima goes to 2.51, the other two to the even 2.50. 2.675 does
// not, since its 7 is odd and all three give 2.68.
struct TCaso {
    double Valor;
    double Trunca, MeioAcima, MeioPar, ABNT;
};

// The classic traps of binary floating point, two decimals.
const TCaso Casos[] = {
    {0.29, 0.29, 0.29, 0.29, 0.29},
    {1.005, 1.00, 1.01, 1.00, 1.00},
    {2.675, 2.67, 2.68, 2.68, 2.68},
    {114.99999999999999, 115, 115, 115, 115},
    {-2.349, -2.34, -2.35, -2.35, -2.35},
    {0.125, 0.12, 0.13, 0.12, 0.12},
    {2.515, 2.51, 2.52, 2.52, 2.52},
    {2.505, 2.50, 2.51, 2.50, 2.50},
    {-2.505, -2.50, -2.51, -2.50, -2.50},
    {0.1 + 0.2, 0.30, 0.30, 0.30, 0.30},
    {0.00001234, 0, 0, 0, 0},
    {0.005, 0, 0.01, 0, 0},
    {0.995, 0.99, 1.00, 1.00, 1.00},
    {7, 7, 7, 7, 7},
};
}  // namespace

TEST(Decimal, TruncaEArredondaComDuasCasas)
{
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(testing::Message() << "valor " << c.Valor);
        // EXPECT_EQ compares doubles exactly, so each result must be the very double its literal
        // gives, with no residue.
        EXPECT_EQ(TruncaDecimais(c.Valor, 2), c.Trunca);
        EXPECT_EQ(ArredondaDecimais(c.Valor, 2, raMeioAcima), c.MeioAcima);
        EXPECT_EQ(ArredondaDecimais(c.Valor, 2, raMeioPar), c.MeioPar);
        EXPECT_EQ(ArredondaDecimais(c.Valor, 2, raABNT), c.ABNT);
    }
}

TEST(Decimal, ABNTTrataComoMetadeOQueFicaDentroDaTolerancia)
{
    // After the dropped 5, up to 0.00001 of its unit still counts as an exact half.
    EXPECT_EQ(ArredondaDecimais(2.50500001, 2, raABNT), 2.50);
    // Past 2.505 there is 0.0000001, which is 0.0001 of the dropped digit's unit of 0.001 and so
    // beyond the tolerance: it rounds up.
    EXPECT_EQ(ArredondaDecimais(2.5050001, 2, raABNT), 2.51);
    EXPECT_EQ(ArredondaDecimais(2.5050001, 2, raMeioPar), 2.51);
    // raMeioPar has no such tolerance: the same 2.50500001 that raABNT takes to 2.50 is above half
    // here.
    EXPECT_EQ(ArredondaDecimais(2.50500001, 2, raMeioPar), 2.51);
    EXPECT_EQ(ArredondaDecimais(2.51500001, 2, raABNT), 2.52);
    EXPECT_EQ(ArredondaDecimais(3.3335, 3, raABNT), 3.334);
    EXPECT_EQ(ArredondaDecimais(3.3345, 3, raABNT), 3.334);
}

TEST(Decimal, ArredondaBinarioSegueAExpansaoExata)
{
    // 1.005 is 1.00499999999999989... in binary, 0.125 is exact.
    EXPECT_EQ(ArredondaBinario(1.005, 2, raMeioAcima), 1.00);
    // 2.675 is stored slightly below the half, so it goes down here, while ArredondaDecimais gives
    // 2.68.
    EXPECT_EQ(ArredondaBinario(2.675, 2, raMeioAcima), 2.67);
    EXPECT_EQ(ArredondaBinario(0.125, 2, raMeioAcima), 0.13);
    EXPECT_EQ(ArredondaBinario(0.125, 2, raMeioPar), 0.12);
    // -0.375 is exact in binary, a true tie between -0.37 and -0.38, and the even digit 8 wins.
    EXPECT_EQ(ArredondaBinario(-0.375, 2, raMeioPar), -0.38);
}

TEST(Decimal, OutrasCasasDecimais)
{
    EXPECT_EQ(TruncaDecimais(2.349, 0), 2);
    EXPECT_EQ(ArredondaDecimais(9.5, 0, raMeioAcima), 10);
    EXPECT_EQ(ArredondaDecimais(1.23456789, 6, raMeioAcima), 1.234568);
    EXPECT_EQ(TruncaDecimais(1.999, 3), 1.999);
    // Negative places round left of the point: 1250 to hundreds is a tie, and the even 2 gives
    // 1200.
    EXPECT_EQ(ArredondaDecimais(1250, -2, raMeioPar), 1200);
}

TEST(Currency, SomaDeDezCentavosDezVezesEhExata)
{
    Currency soma;
    const Currency decimo = Currency::FromString(QStringLiteral("0.1"));
    // Each step adds 1000 to Raw(), reaching exactly 10000; ten additions of the double 0.1 stop
    // just short of 1.
    for (int i = 0; i < 10; ++i)
        soma += decimo;
    EXPECT_EQ(soma, Currency::FromInt(1));
    EXPECT_EQ(soma.Raw(), 10000);
    EXPECT_EQ(soma.ToString(), QStringLiteral("1"));
}

TEST(Currency, TextoEmAmbosOsSentidos)
{
    EXPECT_EQ(Currency::FromString(QStringLiteral("1234,5678")).Raw(), 12345678);
    EXPECT_EQ(Currency::FromString(QStringLiteral(" -0.0001 ")).Raw(), -1);
    EXPECT_EQ(Currency::FromString(QStringLiteral("12.3400")).ToString(), QStringLiteral("12.34"));
    EXPECT_EQ(Currency::FromString(QStringLiteral("+7")).Raw(), 70000);
    EXPECT_EQ(Currency::FromString(QStringLiteral(",5")).Raw(), 5000);
    // More than four decimals: the nearest ten-thousandth, halves away from zero.
    EXPECT_EQ(Currency::FromString(QStringLiteral("0.00005")).Raw(), 1);
    EXPECT_EQ(Currency::FromString(QStringLiteral("-0.00015")).Raw(), -2);
    // 0.49999 of a unit goes to 0; rounding first to 0.00005 and then once more would give 1.
    EXPECT_EQ(Currency::FromString(QStringLiteral("0.000049999")).Raw(), 0);
    EXPECT_EQ(Currency::FromRaw(-12345).ToString(), QStringLiteral("-1.2345"));
    EXPECT_EQ(Currency::FromRaw(-5).ToString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Currency().ToString(), QStringLiteral("0"));
    EXPECT_EQ(Currency::FromString(QStringLiteral("922337203685477.5807")).Raw(), INT64_MAX);
    // Two separators are refused, so there is no thousands grouping, and the last text is one unit
    // above INT64_MAX.
    for (const char* invalido : {"", "-", "1.234,56", "1,2,3", "12a", "1e3", "922337203685477.5808"}) {
        // Starts at 99 to show that a failed read leaves the target untouched.
        Currency c = Currency::FromRaw(99);
        EXPECT_FALSE(Currency::TryFromString(QString::fromLatin1(invalido), c)) << invalido;
        EXPECT_EQ(c.Raw(), 99);
    }
    EXPECT_THROW(Currency::FromString(QStringLiteral("abc")), EConvertError);
}

// An engine's exact decimal ("-12.3400") is read without the general reading: the same
// amount as the general reading gives the same number with a sign or a blank before it.
TEST(Currency, TextoExatoComoOGeral)
{
    for (const char* t : {"12.", ".5", "007", "-0.0000", "99999999999999.9999", "-99999999999999.9999", "0", "1.2345"})
        EXPECT_EQ(Currency::FromString(QString::fromLatin1(t)).Raw(),
                  Currency::FromString(" " + QString::fromLatin1(t)).Raw()) << t;
    // The standard fixes this generator's sequence for a given seed, so a failing text comes up
    // again on the next run.
    std::mt19937_64 gerador(1712);
    for (int i = 0; i < 50000; ++i) {
        // The shift varies the length of the whole part. Values can reach 999999999999999, past
        // the largest amount, so both readings must also agree on what they refuse.
        QString texto = QString::number(qint64(gerador() % 1000000000000000ULL) >> (gerador() % 50));
        // Up to six decimals, so rounding beyond the fourth is compared too.
        const int casas = int(gerador() % 7);
        if (casas > 0)
            texto += u'.' + QString::number(gerador() % 1000000).rightJustified(6, u'0').left(casas);
        if (i % 2)
            texto.prepend(u'-');
        Currency exato, geral;
        ASSERT_EQ(Currency::TryFromString(texto, exato), Currency::TryFromString(texto + u' ', geral)) << qPrintable(texto);
        ASSERT_EQ(exato.Raw(), geral.Raw()) << qPrintable(texto);
    }
}

TEST(Currency, DeDoubleLeOsQuinzeDigitos)
{
    // The sum is 0.30000000000000004 as a double; at fifteen digits it is 0.3, or 3000 units.
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
    EXPECT_EQ(Currency::FromDouble(1.005).Raw(), 10050);
    EXPECT_EQ(Currency::FromDouble(2.00005).Raw(), 20001);
    EXPECT_EQ(Currency::FromDouble(-2.00005).Raw(), -20001);
    EXPECT_EQ(Currency::FromDouble(114.99999999999999).Raw(), 1150000);
    EXPECT_DOUBLE_EQ(Currency::FromRaw(12345).ToDouble(), 1.2345);
    EXPECT_THROW(Currency::FromDouble(1e300), Exception);
}

TEST(Currency, ProdutosEQuocientes)
{
    const Currency preco = Currency::FromString(QStringLiteral("2.50"));
    EXPECT_EQ((preco * 3).Raw(), 75000);
    EXPECT_EQ((preco * qint64(-3)).Raw(), -75000);
    EXPECT_EQ((preco - preco * 2).Raw(), -25000);
    // Quantities as decimals: 0.1 kg is 0.1, 0.15 is 0.15.
    EXPECT_EQ((preco * 0.1).Raw(), 2500);
    EXPECT_EQ((Currency::FromRaw(10) * 0.15).Raw(), 2);  // 1.5 ten-thousandths
    EXPECT_EQ((Currency::FromRaw(-10) * 0.15).Raw(), -2);
    EXPECT_EQ((Currency::FromString(QStringLiteral("1.99")) * 0.333).Raw(), 6627);  // 0.66267
    EXPECT_EQ((Currency::FromRaw(3) * 1e-10).Raw(), 0);
    EXPECT_EQ((Currency::FromRaw(7) * 1e6).Raw(), 7000000);
    // Quotients rounded to the nearest ten-thousandth, halves away from zero.
    EXPECT_EQ((Currency::FromInt(10) / 3).Raw(), 33333);
    EXPECT_EQ((Currency::FromInt(20) / 3).Raw(), 66667);
    EXPECT_EQ((Currency::FromRaw(5) / 2).Raw(), 3);
    EXPECT_EQ((Currency::FromRaw(-5) / 2).Raw(), -3);
    EXPECT_EQ((Currency::FromInt(1) / 0.3).Raw(), 33333);
    EXPECT_EQ((Currency::FromInt(3) / 1.5).Raw(), 20000);
    EXPECT_EQ((Currency::FromRaw(1) / 1e-6).Raw(), 1000000);
    EXPECT_EQ((Currency::FromInt(1) / 1e30).Raw(), 0);
    EXPECT_THROW(Currency::FromInt(1) / 0, Exception);
    EXPECT_THROW(Currency::FromInt(1) / 0.0, Exception);
    EXPECT_THROW(Currency::FromRaw(INT64_MAX) + Currency::FromRaw(1), Exception);
    // The most negative amount reads, but its opposite does not fit.
    const Currency minimo = Currency::FromString(QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(minimo.Raw(), INT64_MIN);
    EXPECT_THROW(-minimo, Exception);
    EXPECT_EQ((-Currency::FromRaw(INT64_MAX)).Raw(), -INT64_MAX);
    EXPECT_THROW(Currency::FromInt(1) * 1e20, Exception);
    EXPECT_THROW(Currency::FromInt(1) / 1e-20, Exception);
}

TEST(Currency, Comparacoes)
{
    EXPECT_LT(Currency::FromRaw(-1), Currency());
    EXPECT_GT(Currency::FromString(QStringLiteral("0,01")), Currency::FromRaw(99));
    EXPECT_EQ(-Currency::FromRaw(5), Currency::FromRaw(-5));
}

TEST(Currency, TruncaEArredondaCasas)
{
    const Currency v = Currency::FromString(QStringLiteral("2.6750"));
    // Two places keep multiples of 100 units: 26750 is cut to 26700, and as a tie it goes up to
    // 26800 in the next check.
    EXPECT_EQ(TruncaDecimais(v, 2).Raw(), 26700);
    EXPECT_EQ(ArredondaDecimais(v, 2, raMeioAcima).Raw(), 26800);
    EXPECT_EQ(ArredondaDecimais(Currency::FromString(QStringLiteral("2.665")), 2, raMeioPar).Raw(), 26600);
    EXPECT_EQ(ArredondaDecimais(Currency::FromString(QStringLiteral("-2.665")), 2, raMeioAcima).Raw(), -26700);
    EXPECT_EQ(TruncaDecimais(Currency::FromString(QStringLiteral("-2.6799")), 2).Raw(), -26700);
    // Four places are all that Currency holds, so nothing is left to round.
    EXPECT_EQ(ArredondaDecimais(v, 4, raMeioAcima), v);
}

// FormatNumeros: numbers into a text from outside, which never raises.
#include "Formatacao.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FormatNumeros, Diretivas)
{
    struct Caso {
        const char* Mascara;
        QList<double> Valores;
        const char* Texto;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Caso casos[] = {
        {"%f", {1234.5}, "1234,50"},
        {"%.3f|%.0f", {-0.0005, 2.5}, "-0,001|3"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%.1N", {1234.56}, "1.234,6"},
        {"%8.2f|%-8.2f|", {1.5, 1.5}, "    1,50|1,50    |"},
        {"%m|%m", {1234.5, -0.5}, "R$ 1.234,50|-R$ 0,50"},
        {"%g|%g|%g", {0.1, 115, 1.5e-7}, "0,1|115|1,5E-7"},
        {"%.3g|%.2g", {1234.5, 0.0456}, "1,23E3|0,046"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%.3e|%.1E|%.2e", {1234.5, -0.00042, 0}, "1,23E+003|-4E-004|0,0E+000"},
        {"%.1f%% de imposto", {12.34}, "12,3% de imposto"},
        {"%f", {inf}, "INF"},
        // Directives it does not take, and those past the last value, stay as written.
        {"%d %s %x", {1, 2, 3}, "%d %s %x"},
        {"%f e %f e %5.1f", {1}, "1,00 e %f e %5.1f"},
        {"%*d %0:f %", {1}, "%*d %0:f %"},
        {"fim %-", {1}, "fim %-"},
        {"%.99999999999f", {1}, nullptr},  // an absurd precision is capped, not a crash
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mascara);
        const QString texto = FormatNumeros(QString::fromUtf8(c.Mascara), c.Valores);
        if (c.Texto)
            EXPECT_EQ(texto, QString::fromUtf8(c.Texto));
        else
            EXPECT_EQ(texto, QStringLiteral("1,") + QString(255, u'0'));
    }
}

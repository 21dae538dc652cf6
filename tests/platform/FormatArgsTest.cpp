// Format with an argument list, and StrToInt64.
#include "Exception.h"
#include "Formatacao.h"
#include "ImpressaoQt.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {
// Both tests use this row type. Mascara and Texto hold UTF-8 bytes and go through fromUtf8, since
// the texts have accents. The failing cases leave Texto empty because nothing reads it there.
struct TCaso {
    const char* Mascara;
    // The type held by each QVariant matters, not just its value: the text "1" under %d and the
    // integer 1 under %s or %f both count as errors.
    QList<QVariant> Args;
    const char* Texto;
};
}  // namespace

TEST(FormatArgs, Diretivas)
{
    // With "%*d" the first argument is the width, so {4, 7} gives 7 padded to four places. An
    // index moves the position: after "%1:s %0:s" a plain %s takes argument 1 again, hence "b a
    // b".
    const TCaso casos[] = {
        {"O CNPJ \"%s\" digitado é inválido!", {QStringLiteral("123")}, "O CNPJ \"123\" digitado é inválido!"},
        {"%s-%s", {QStringLiteral("a"), QChar(u'b')}, "a-b"},
        {"%5s|%-5s|", {QStringLiteral("ab"), QStringLiteral("cd")}, "   ab|cd   |"},
        {"%.2s", {QStringLiteral("abcdef")}, "ab"},
        {"%d", {-42}, "-42"},
        {"%52d", {7}, "                                                   7"},
        {"%.5d", {-42}, "-00042"},
        {"%-4d|", {3}, "3   |"},
        {"%d", {qint64(9007199254740993LL)}, "9007199254740993"},
        {"%d", {qint64(INT64_MIN)}, "-9223372036854775808"},
        {"%u", {quint64(18446744073709551615ULL)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%f", {1234.5}, "1234,50"},
        {"%.3f", {-0.0005}, "-0,001"},
        {"%.0f", {2.5}, "3"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%*d", {4, 7}, "   7"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b")}, "b a b"},
        {"100%%", {}, "100%"},
        {"%D %S", {1, QStringLiteral("x")}, "1 x"},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(Format(QString::fromUtf8(c.Mascara), c.Args), QString::fromUtf8(c.Texto)) << c.Mascara;
}

TEST(FormatArgs, PontoDecimalDoFormato)
{
    TFormatSettings ponto;
    ponto.DecimalSeparator = '.';
    ponto.ThousandSeparator = ',';
    // 0.25 is an exact binary half at one decimal, so it shows rounding away from zero as well as
    // the separators.
    EXPECT_EQ(Format(QStringLiteral("%n / %.1f"), {1234.5, 0.25}, ponto), QStringLiteral("1,234.50 / 0.3"));
}

TEST(FormatArgs, ArgumentoAusenteOuDeOutroTipoFalha)
{
    const TCaso casos[] = {
        {"%s %s", {QStringLiteral("a")}, ""},
        {"%d", {QStringLiteral("1")}, ""},
        {"%s", {1}, ""},
        {"%f", {1}, ""},
        {"%k", {1}, ""},
        {"abc %", {}, ""},
    };
    for (const TCaso& c : casos)
        EXPECT_THROW(Format(QString::fromUtf8(c.Mascara), c.Args), EConvertError) << c.Mascara;
}

TEST(FormatArgs, StrToInt64)
{
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it fits only with its sign.
    EXPECT_EQ(StrToInt64(QStringLiteral(" -9223372036854775808 ")), INT64_MIN);
    EXPECT_EQ(StrToInt64(QStringLiteral("-050")), -50);
    for (const char* t : {"", "9223372036854775808", "1,5", "12a"})
        EXPECT_THROW(StrToInt64(QString::fromLatin1(t)), EConvertError) << t;
}

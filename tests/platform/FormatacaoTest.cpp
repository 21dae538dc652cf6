/*
 * Checks the conversions between values and text in both directions: numbers and money through
 * masks, booleans, dates, and what an operator types. Brazilian separators and names are the
 * default, and a TFormatSettings argument changes them for one call. Most tests run a table of
 * inputs and expected texts through one function; the test of simple masks also compares two forms
 * of the same mask over pseudo-random values. Parsing is checked on refusal too, where the plain
 * functions throw EConvertError and the Def ones return the given default. The locale test changes
 * state of the whole process and sets it again at its end.
 */
#include "Exception.h"
#include "Formatacao.h"

#include <QLocale>
#include <clocale>
#include <limits>
#include <random>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
// The mask and the value are printed with a failure, so each row can be found without a name of
// its own.
struct TMascara {
    const char* Mascara;
    // A double holds the nearest binary value to the literal, so a decimal tie such as 1.005 may
    // not be a tie here, while 0.125 is one exactly.
    double Valor;
    const char* Texto;
};

// Semicolons split a mask into positive, negative and zero sections. With "0.00;(0.00)", -5 gives
// "(5,00)" because the second section supplies its own mark in place of the minus. An empty second
// section falls back to the first with the sign, so -2 gives "-2,00". The zero section is chosen
// after rounding: 0.001 is already zero at two decimals and gives "zero". Grouping also follows
// rounding, as 999.995 carries up to "1.000,00".
const TMascara Mascaras[] = {
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", 0.5, "0,50"},
    {"#,##0.00", -1234.5, "-1.234,50"},
    {"#,##0.00", 999.995, "1.000,00"},
    {"0.00", 1.005, "1,00"},  // the exact binary value is below the half
    {"0.00", 0.125, "0,13"},  // an exact half goes away from zero
    {"0.00", -0.125, "-0,13"},
    {"0.00", 12.5, "12,50"},
    {"0.000", 2, "2,000"},
    {"0.00", 0, "0,00"},
    {"0.00", -3.456, "-3,46"},
    {"0.00", -0.001, "0,00"},  // rounds to zero: no sign
    {"000000", 42, "000042"},
    {"000000", 1234567, "1234567"},
    {"###0.000", 1.5, "1,500"},
    {"#######0", 2, "2"},
    {"##,##0.000", 2.999, "2,999"},
    {"###,##0.00", 3.5, "3,50"},
    {"#0.00", 10, "10,00"},
    {"#,###,##0.00", 12.5, "12,50"},
    {"00.00", 5.5, "05,50"},
    {"0.##", 1.5, "1,5"},
    {"0.##", 1, "1"},
    {"#", 0, ""},
    {".00", 12.5, "12,50"},
    {"000-000", 123456, "123-456"},
    {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
    {"0.00;(0.00)", -5, "(5,00)"},
    {"0.00;(0.00);'zero'", 0, "zero"},
    {"0.00;(0.00);'zero'", 0.001, "zero"},
    {"0.00;;'zero'", -2, "-2,00"},
    {"", 0.1, "0,1"},
};
}  // namespace

TEST(Formatacao, FormatFloatComMascaras)
{
    // Reading the expected text as UTF-8 as well keeps both sides of the comparison in the same
    // form.
    for (const TMascara& m : Mascaras)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(m.Mascara), m.Valor), QString::fromUtf8(m.Texto))
            << "mascara \"" << m.Mascara << "\" valor " << m.Valor;
}

TEST(Formatacao, IndependeDoLocalDaMaquina)
{
    // Whatever the locale of the process and of Qt, the text stays Brazilian.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    // The checks in the loop are EXPECT, not ASSERT, so a mismatch still lets the test reach the
    // lines after it that set the locales again.
    for (const char* nome : {"C", "en_US.UTF-8", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, nome);  // may be missing on the machine: Qt's default is set below anyway
        // Only the part before the point goes to QLocale: "de_DE.UTF-8" becomes "de_DE", and "C"
        // has no point and stays whole.
        QLocale::setDefault(QLocale(QString::fromLatin1(nome).section('.', 0, 0)));
        // The US locale swaps the two separators and would give "1,234,567.89" if it were
        // followed.
        EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891), QStringLiteral("1.234.567,89")) << nome;
        EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5")) << nome;
        EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1234,5")), 1234.5) << nome;
        // German shares the Brazilian separators, so the day and month names are what would betray
        // it. The quotes keep the d of "de" from being read as a day field.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d 'de' mmmm"), QDate(2024, 3, 15)), QStringLiteral("sexta-feira, 15 de março"));
    }
    // The earlier name was copied into a string because a later setlocale call may overwrite the
    // buffer that the first one returned.
    std::setlocale(LC_ALL, anterior.c_str());
    // Tests that run later in the same process get the C locale as Qt's default.
    QLocale::setDefault(QLocale::c());
}

TEST(Formatacao, FormatoComPontoDecimal)
{
    TFormatSettings ponto;
    // Both separators have to change together. With the decimal one alone, the default thousands
    // point would stay and 1234.5 would come out as "1.234.50".
    ponto.DecimalSeparator = '.';
    ponto.ThousandSeparator = ',';
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, ponto), QStringLiteral("1,234.50"));
    EXPECT_EQ(FloatToStr(0.25, ponto), QStringLiteral("0.25"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));  // the default is untouched
}

TEST(Formatacao, FormatCurrUsaOValorExato)
{
    // Currency counts ten-thousandths, so 1234567.005 is held exactly and its half cent rounds up
    // to ",01". A double could hold such a value slightly below the half, as the 1.005 row of the
    // mask table shows.
    EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00"), Currency::FromString(QStringLiteral("1234567.005"))), QStringLiteral("1.234.567,01"));
    EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromString(QStringLiteral("-0.125"))), QStringLiteral("-0,13"));
    EXPECT_EQ(FormatCurr(QStringLiteral("0.0000"), Currency::FromRaw(1)), QStringLiteral("0,0001"));
    // CurrToStr drops trailing zeros, so 1234.50 loses its last digit.
    EXPECT_EQ(CurrToStr(Currency::FromString(QStringLiteral("1234.50"))), QStringLiteral("1234,5"));
    // An empty mask shows the decimals the value has, down to the last ten-thousandth, rather than
    // a fixed number of them.
    EXPECT_EQ(FormatCurr(QString(), Currency::FromRaw(-5)), QStringLiteral("-0,0005"));
}

// Masks of placeholders only ("0.00", "#0.00", "0") are written without the general
// engine: the same text as the general engine gives for the same mask with an empty
// literal (which sends it the general way and adds nothing), at every rounding edge,
// sign and size.
TEST(Formatacao, MascarasSimplesComoAsDemais)
{
    // The raw unit lets a row sit exactly on a rounding edge: 50 is 0.0050, half a cent, and 49 is
    // just below it. A mask with more than four decimals pads with zeros, so 12345 gives
    // "1,234500". The smallest qint64 is included because its magnitude does not fit in a qint64
    // once the sign is taken off.
    const struct {
        const char* Mascara;
        qint64 Bruto;  // ten-thousandths
        const char* Texto;
    } casos[] = {
        {"#0.00", 50, "0,01"},      // half a cent goes away from zero
        {"#0.00", -50, "-0,01"},
        {"#0.00", -49, "0,00"},     // rounds to zero: no sign
        {"#0.00", 0, "0,00"},
        {"0", 5000, "1"},
        {"0", -15000, "-2"},
        {"00.0", 5, "00,0"},
        {"0.000000", 12345, "1,234500"},
        {"#", 4000, ""},
        {"0.00", 1234567890123456789LL, "123456789012345,68"},
        {"0.00", std::numeric_limits<qint64>::min(), "-922337203685477,58"},
        {"0.00", std::numeric_limits<qint64>::max(), "922337203685477,58"},
    };
    for (const auto& c : casos) {
        const QString mascara = QString::fromLatin1(c.Mascara);
        const Currency valor = Currency::FromRaw(c.Bruto);
        EXPECT_EQ(FormatCurr(mascara, valor), QString::fromLatin1(c.Texto)) << c.Mascara << " " << c.Bruto;
        // Holding both forms of the mask to a written text catches an error they share, which
        // comparing them with each other cannot.
        EXPECT_EQ(FormatCurr(mascara + "''", valor), QString::fromLatin1(c.Texto)) << c.Mascara << " " << c.Bruto;
    }
    // The same comparison for doubles that are whole numbers. Negative zero must print without a
    // sign. 1e15 at five decimals would need 1e20 units, while a qint64 ends near 9.22e18.
    const struct {
        const char* Mascara;
        double Valor;
        const char* Texto;
    } inteiros[] = {
        {"0.000", -0.0, "0,000"}, {"0.00", -7, "-7,00"}, {"#0.00", 9007199254740991.0, "9007199254740991,00"},
        {"0.00000", 1e15, "1000000000000000,00000"},  // beyond the integer arithmetic
    };
    for (const auto& c : inteiros)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.Mascara), c.Valor), QString::fromLatin1(c.Texto)) << c.Mascara;

    // The fixed seed gives the same sequence on each run, so a failing mask and value can be
    // reproduced.
    std::mt19937_64 gerador(20261217);
    for (const char* m : {"0.00", "#0.00", "0", "0.000", "00.0", "0.0000", "0.00000"}) {
        const QString simples = QString::fromLatin1(m);
        const QString geral = simples + "''";
        for (int i = 0; i < 20000; ++i) {
            // Magnitudes of every size, the edges of each rounding among them.
            const qint64 bruto = qint64(gerador() >> (gerador() % 64)) * (i % 2 ? -1 : 1) + (i % 7 == 0 ? 50 : 0);
            // ASSERT stops at the first mismatch; with 20000 rounds for each of seven masks,
            // EXPECT could flood the log with one error repeated. The added 50 moves some values
            // by half a cent, towards the ties of the two-decimal masks.
            ASSERT_EQ(FormatCurr(simples, Currency::FromRaw(bruto)), FormatCurr(geral, Currency::FromRaw(bruto)))
                << m << " " << bruto;
            const double inteiro = double(qint64(gerador() >> (gerador() % 64 + 11))) * (i % 3 ? 1 : -1);
            ASSERT_EQ(FormatFloat(simples, inteiro), FormatFloat(geral, inteiro)) << m << " " << inteiro;
        }
    }
}

TEST(Formatacao, FloatToStrComQuinzeDigitos)
{
    // The sum is really 0.30000000000000004. Rounding to fifteen significant digits removes the
    // binary residue, and the trailing zeros are then dropped.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    // Rounding at the fifteenth digit may carry all the way up and leave a whole number with no
    // decimal part.
    EXPECT_EQ(FloatToStr(114.99999999999999), QStringLiteral("115"));
    EXPECT_EQ(FloatToStr(-2.349), QStringLiteral("-2,349"));
    EXPECT_EQ(FloatToStr(0), QStringLiteral("0"));
    EXPECT_EQ(FloatToStr(0.00001234), QStringLiteral("0,00001234"));
    // Small values change to exponent form somewhere between 0.00001234, still written out, and
    // this one. The exponent has no padding and no plus sign.
    EXPECT_EQ(FloatToStr(0.0000015), QStringLiteral("1,5E-6"));
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
    // Fifteen integer digits are still written in full, with no exponent.
    EXPECT_EQ(FloatToStr(123456789012345.0), QStringLiteral("123456789012345"));
}

TEST(Formatacao, TextosParaNumeros)
{
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(" 12,5 ")), 12.5);
    // A point is accepted as the decimal mark too, but never as a thousands separator, so
    // "1.234,5" is among the refused texts below.
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("-,5")), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("+3")), 3);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5E3")), 1500);
    // "inf", "nan" and "0x10" are here because the C library's own conversion accepts them, and
    // this one must not.
    for (const char* invalido : {"", "abc", "1.234,5", "1,2,3", "inf", "nan", "0x10", "1 2", "--1"})
        EXPECT_THROW(StrToFloat(QString::fromLatin1(invalido)), EConvertError) << invalido;
    EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 7.5), 7.5);
    // Comparing raw units shows that 0.1 becomes exactly 1000 ten-thousandths, with no binary
    // error.
    EXPECT_EQ(StrToCurr(QStringLiteral("0,1")).Raw(), 1000);
    EXPECT_EQ(StrToCurrDef(QStringLiteral("x"), Currency::FromRaw(3)).Raw(), 3);

    EXPECT_EQ(StrToInt(QStringLiteral(" -42 ")), -42);
    EXPECT_EQ(StrToInt(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(StrToInt(QStringLiteral("-2147483648")), INT32_MIN);
    // One past the largest 32-bit value must raise instead of wrapping round to a negative number.
    EXPECT_THROW(StrToInt(QStringLiteral("2147483648")), EConvertError);
    EXPECT_THROW(StrToInt(QStringLiteral("1.0")), EConvertError);
    EXPECT_EQ(StrToIntDef(QStringLiteral(""), 9), 9);
    // A sign with no digits after it is not a number.
    EXPECT_EQ(StrToIntDef(QStringLiteral("+"), 9), 9);
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775807"), 0), INT64_MAX);
    // One past INT64_MAX counts as invalid and gives the default, not the nearest limit.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 1), 1);
}

// What the operator types on the sale and payment screens: the decimal comma, or a lone
// keypad point as the decimal point, never a point read as a thousands separator there.
TEST(Formatacao, NumerosDigitados)
{
    // A lone point is the decimal mark, so "1.000" is one with three decimals. Points become group
    // marks when there are several, as in "1.000.000", or when a comma follows, as in "1.000,5".
    // The groups must then be well formed: "1.00,5" has a short one and "1234.567,8" a long first
    // one, and both are refused.
    const struct {
        const char* Digitado;
        const char* Decimal;  // empty: no number
        // Counts the decimals as typed, trailing zeros included: "15,50" gives 2. It is 0 for a
        // bare final mark such as "1," and for text that is refused.
        int Decimais;
    } casos[] = {
        {"1,5", "1.5", 1},        {"1.5", "1.5", 1},       {"0,5", "0.5", 1},      {",5", "0.5", 1},
        {".5", "0.5", 1},         {"2", "2", 0},           {" 2 ", "2", 0},        {"99.999", "99.999", 3},
        {"99,999", "99.999", 3},  {"1.000,5", "1000.5", 1}, {"1.234.567,89", "1234567.89", 2},
        {"1.000.000", "1000000", 0}, {"1.000", "1.000", 3}, {"1,", "1", 0},        {"1.", "1", 0},
        {"-2,5", "-2.5", 1},      {"+3", "3", 0},          {"15,50", "15.50", 2},  {"0", "0", 0},
        {"", "", 0},              {",", "", 0},            {".", "", 0},           {"abc", "", 0},
        {"1,5.0", "", 0},         {"1.00,5", "", 0},       {"1,2,3", "", 0},       {"1..5", "", 0},
        {"12.5,3", "", 0},        {"1e5", "", 0},          {"1 5", "", 0},         {"2*", "", 0},
        {"1234.567,8", "", 0},    {"--1", "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Digitado);
        const QString digitado = QString::fromLatin1(c.Digitado);
        EXPECT_EQ(DecimalDigitado(digitado), QString::fromLatin1(c.Decimal));
        EXPECT_EQ(DecimaisDigitados(digitado), c.Decimais);
        // No accepted row is worth -7, so finding it afterwards proves that a refused text left
        // the variable alone.
        double numero = -7;
        Currency moeda = Currency::FromRaw(-7);
        // The first character of an empty C string is its terminator, so this is false exactly for
        // the rows that expect no number.
        const bool ehNumero = *c.Decimal != 0;
        EXPECT_EQ(TryNumeroDigitado(digitado, numero), ehNumero);
        EXPECT_EQ(TryMoedaDigitada(digitado, moeda), ehNumero);
        if (ehNumero) {
            EXPECT_DOUBLE_EQ(numero, QString::fromLatin1(c.Decimal).toDouble());
            EXPECT_EQ(moeda, Currency::FromString(QString::fromLatin1(c.Decimal)));
        } else {
            EXPECT_EQ(numero, -7);
            // The same refusal shows in three ways: false from the Try functions, the caller's
            // default from the Def one, and an exception from the plain one.
            EXPECT_EQ(MoedaDigitadaDef(digitado, Currency::FromRaw(3)), Currency::FromRaw(3));
            EXPECT_THROW(MoedaDigitada(digitado), EConvertError);
        }
    }
}

TEST(Formatacao, TextosParaBooleanos)
{
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
    // Any number other than zero is true, and the words are matched without regard to case.
    for (const char* verdadeiro : {"-1", "1", " 2 ", "TRUE", "true", "True"})
        EXPECT_TRUE(StrToBool(QString::fromLatin1(verdadeiro))) << verdadeiro;
    // " 0,0 " shows that the text is read as a decimal number with blanks trimmed, not compared
    // with "0".
    for (const char* falso : {"0", " 0,0 ", "FALSE", "false"})
        EXPECT_FALSE(StrToBool(QString::fromLatin1(falso))) << falso;
    for (const char* invalido : {"", "sim", "verdadeiro", "T"})
        EXPECT_THROW(StrToBool(QString::fromLatin1(invalido)), EConvertError) << invalido;
}

TEST(Formatacao, FormatDateTimeComPadroes)
{
    // Every field but the year and the milliseconds has one digit, so missing padding shows, and
    // the day differs from the month, so a swap shows.
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), t), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), t), QStringLiteral("09:07:03"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmdd"), t), QStringLiteral("20240305"));
    // The time stamp of the fiscal printer's log lines.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm hh:nn:ss:zzz"), t), QStringLiteral("05/03 09:07:03:045"));
    // A single letter writes the field without a leading zero, and yy keeps the last two digits of
    // the year.
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m/yy h:n:s"), t), QStringLiteral("5/3/24 9:7:3"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), t), QStringLiteral("09:07"));  // minutes right after the hour
    EXPECT_EQ(FormatDateTime(QStringLiteral("DD/MM/YYYY HH:NN"), t), QStringLiteral("05/03/2024 09:07"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd mmm"), t), QStringLiteral("ter mar"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), t), QStringLiteral("05/03/2024 09:07:03"));
    // Given a bare date, "c" writes no time, where the call above wrote both parts.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("'dia' dd"), t), QStringLiteral("dia 05"));
    TFormatSettings iso;
    iso.DateSeparator = '-';
    // The slash in a mask stands for the date separator in force and is not a literal, so it comes
    // out as a hyphen here.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd"), t, iso), QStringLiteral("2024-03-05"));
    // An empty date is the zero date.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QStringLiteral("30/12/1899"));
    EXPECT_EQ(DataZero, QDate(1899, 12, 30));
    // Only the day count 0 (or no value) is the zero date-time; its noon is not.
    EXPECT_TRUE(EhDataHoraZero(QDateTime()));
    EXPECT_TRUE(EhDataHoraZero(QDateTime(DataZero, QTime(0, 0))));
    EXPECT_FALSE(EhDataHoraZero(QDateTime(DataZero, QTime(12, 0))));
    EXPECT_FALSE(EhDataHoraZero(QDateTime(QDate(2024, 3, 15), QTime(0, 0))));
}

TEST(Formatacao, TextosParaDatas)
{
    // The day comes before the month, which 5 and 3 would reveal if swapped.
    EXPECT_EQ(StrToDate(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDate(QStringLiteral(" 5/3/2024 ")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDate(QStringLiteral("5/3/24")), QDate(2024, 3, 5));
    // 2080 would be 56 years ahead of 2024 and 1980 is 44 years back, so the nearer century wins.
    EXPECT_EQ(StrToDate(QStringLiteral("5/3/80")), QDate(1980, 3, 5));  // within 50 years of today (2024 in tests)
    EXPECT_EQ(StrToDate(QStringLiteral("5/3")), QDate(2024, 3, 5));     // this year
    // Impossible dates are refused, not adjusted: 31/02 does not roll into March, and 05/13 is not
    // retried with month and day exchanged.
    for (const char* invalida : {"", "31/02/2024", "05-03-2024", "a/b/c", "1/2/3/4", "05/13/2024"})
        EXPECT_THROW(StrToDate(QString::fromLatin1(invalida)), EConvertError) << invalida;

    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024 09:07:03")), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024 09:07")), QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
    // The digits after the point are a fraction of a second, so ".5" is 500 milliseconds and not
    // 5.
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024 09:07:03.5")), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 500)));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A time alone is placed on the zero date, just as a date alone gets midnight.
    EXPECT_EQ(StrToDateTime(QStringLiteral("10:30")), QDateTime(DataZero, QTime(10, 30)));
    EXPECT_THROW(StrToDateTime(QStringLiteral("05/03/2024 25:00")), EConvertError);
    QDateTime v(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("ontem"), v));
    // A failed Try call leaves the caller's value as it was.
    EXPECT_EQ(v, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

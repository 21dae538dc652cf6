#pragma once

#include <QString>
#include <QtGlobal>

// Money as a signed 64-bit count of ten-thousandths (four decimals), exact.
// Sums, differences, comparisons and products by whole numbers are exact.
// Wherever a result falls between two ten-thousandths (decimal text with more
// than four decimals, a double, a product by a quantity, a division) it is
// rounded to the nearest ten-thousandth, an exact half away from zero.
// A double (a value or a quantity) is read as its decimal value of 15
// significant digits, the value FloatToStr shows: 0.1 is 0.1, not its binary neighbour.
// Results beyond the range raise Exception.
class Currency {
public:
    constexpr Currency() = default;

    // The value of DezMilesimos ten-thousandths.
    static constexpr Currency FromRaw(qint64 DezMilesimos) { return Currency(DezMilesimos); }
    // A whole number of units.
    static Currency FromInt(qint64 Valor);
    // The nearest ten-thousandth of the double's 15-digit decimal value.
    static Currency FromDouble(double Valor);
    // Decimal text: blanks around, an optional sign, digits with ',' or '.' as the
    // decimal separator (no thousands separators). Raises EConvertError otherwise.
    static Currency FromString(const QString& Texto);
    // As FromString; false (Valor unchanged) when the text is not an amount.
    static bool TryFromString(const QString& Texto, Currency& Valor);

    // The count of ten-thousandths.
    constexpr qint64 Raw() const { return FValor; }
    // The nearest double.
    double ToDouble() const;
    // Shortest decimal text with '.' as separator: "1234.5", "-0.0001", "3".
    QString ToString() const;

    // The opposite amount; raises Exception for the most negative amount, whose
    // opposite does not fit.
    Currency operator-() const;
    // Exact sum.
    Currency operator+(Currency Outro) const;
    // Exact difference.
    Currency operator-(Currency Outro) const;
    // Adds Outro.
    Currency& operator+=(Currency Outro) { return *this = *this + Outro; }
    // Subtracts Outro.
    Currency& operator-=(Currency Outro) { return *this = *this - Outro; }
    // Exact product by a whole number.
    Currency operator*(qint64 Fator) const;
    // Quotient by a whole number, rounded (see above); raises Exception on zero.
    Currency operator/(qint64 Divisor) const;
    // Product by a quantity, rounded (see above).
    Currency operator*(double Quantidade) const;
    // Quotient by a quantity, rounded (see above); raises Exception on zero.
    Currency operator/(double Quantidade) const;
    // (int overloads so that Valor * 3 is not ambiguous)
    Currency operator*(int Fator) const { return *this * qint64(Fator); }
    Currency operator/(int Divisor) const { return *this / qint64(Divisor); }

    // Compares the amounts.
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 Valor) : FValor(Valor) {}
    qint64 FValor = 0;
};

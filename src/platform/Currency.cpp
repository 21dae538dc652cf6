/*
 * Does money arithmetic on a 64-bit count of ten-thousandths. Operators widen to 128 bits, compute
 * there and come back through Para64, which raises when the result does not fit. Doubles are first
 * turned into decimal digits, so binary noise does not reach the amount. Inexact results are
 * rounded half away from zero, by DivideArredondando for quotients and by ArredondaNumero for
 * digits.
 */
#include "Currency.h"

#include "Exception.h"
#include "NumeroDecimal.h"

#include <cmath>

namespace {
using Int128 = __int128;

[[noreturn]] void Estouro()
{
    throw Exception(QStringLiteral("Valor monetário fora dos limites"));
}

qint64 Para64(Int128 v)
{
    if (v > Int128(INT64_MAX) || v < Int128(INT64_MIN))
        Estouro();
    return qint64(v);
}

Int128 Abs(Int128 v) { return v < 0 ? -v : v; }

// N / D rounded to the nearest whole number, an exact half away from zero.
Int128 DivideArredondando(Int128 N, Int128 D)
{
    // Division truncates towards zero: 25 / 10 gives 2, remainder 5.
    Int128 q = N / D;
    const Int128 r = Abs(N % D);
    // Same as 2r >= |D|, without doubling r, which could overflow. For 25 / 10, 5 >= 5 moves 2 to
    // 3. The direction comes from the operands' signs because q may be 0: -1 / 2 must become -1.
    if (r >= Abs(D) - r)
        q += ((N < 0) != (D < 0)) ? -1 : 1;
    return q;
}

// 10^E for E from 0 to 38.
Int128 Potencia10(int E)
{
    // 10^38 is the largest power of ten that a signed 128-bit number holds.
    Int128 p = 1;
    while (E-- > 0)
        p *= 10;
    return p;
}

// The double's 15-digit decimal value as Mantissa x 10^Expoente.
void Decompoe(double Valor, Int128& Mantissa, int& Expoente)
{
    if (!std::isfinite(Valor))
        throw Exception(QStringLiteral("Quantidade inválida em operação monetária"));
    const TNumeroDecimal n = DecimalDe15Digitos(Valor);
    Mantissa = 0;
    for (char c : n.Digitos)
        Mantissa = Mantissa * 10 + (c - '0');
    if (n.Negativo)
        Mantissa = -Mantissa;
    // Counts the decimals the mantissa swallowed: 12.5 has digits 125 and 2 whole digits, so the
    // exponent is -1.
    Expoente = n.Inteiros - int(n.Digitos.size());
}
}  // namespace

// Widened before the product, which could overflow 64 bits ahead of the check.
Currency Currency::FromInt(qint64 Valor) { return Currency(Para64(Int128(Valor) * 10000)); }

Currency Currency::FromDouble(double Valor)
{
    if (!std::isfinite(Valor))
        Estouro();
    TNumeroDecimal n = DecimalDe15Digitos(Valor);
    ArredondaNumero(n, 4, raMeioAcima);
    qint64 raw = 0;
    if (!ParaInteiro(n, 4, raw))
        Estouro();
    return Currency(raw);
}

bool Currency::TryFromString(const QString& Texto, Currency& Valor)
{
    // Most texts are an engine's exact decimal ("-12.3400"): digits, at most 4 decimals
    // and a value far from the range's ends are the amount as they stand.
    {
        const qsizetype n = Texto.size();
        qsizetype i = n > 0 && Texto[0] == u'-' ? 1 : 0;
        const bool negativo = i == 1;
        qint64 inteiro = 0, fracao = 0;
        int inteiros = 0, decimais = 0;
        // An empty text or a lone "-" is not simple and goes to LeDecimal, as do blanks, "+" and a
        // comma.
        bool ponto = false, simples = i < n;
        for (; simples && i < n; ++i) {
            const char16_t c = Texto[i].unicode();
            if (c >= u'0' && c <= u'9') {
                if (ponto) {
                    fracao = fracao * 10 + (c - u'0');
                    simples = ++decimais <= 4;
                } else {
                    inteiro = inteiro * 10 + (c - u'0');
                    // Fourteen whole digits times 10000 stay below 10^18, so the 64-bit arithmetic
                    // here cannot overflow.
                    simples = ++inteiros <= 14;
                }
            } else {
                simples = c == u'.' && !ponto;
                ponto = true;
            }
        }
        if (simples && inteiros + decimais > 0) {
            // Pads to four decimals: "-12.34" has fracao 34, made 3400, and gives -123400.
            for (int d = decimais; d < 4; ++d)
                fracao *= 10;
            const qint64 bruto = inteiro * 10000 + fracao;
            Valor = Currency(negativo ? -bruto : bruto);
            return true;
        }
    }
    TNumeroDecimal n;
    if (!LeDecimal(Texto, n))
        return false;
    ArredondaNumero(n, 4, raMeioAcima);
    qint64 raw = 0;
    if (!ParaInteiro(n, 4, raw))
        return false;
    Valor = Currency(raw);
    return true;
}

Currency Currency::FromString(const QString& Texto)
{
    Currency c;
    if (!TryFromString(Texto, c))
        throw EConvertError(QStringLiteral("'%1' não é um valor monetário válido").arg(Texto));
    return c;
}

double Currency::ToDouble() const { return double(FValor) / 10000.0; }

QString Currency::ToString() const
{
    const TNumeroDecimal n = DecimalDeInteiro(FValor, 4);
    QString s = n.Negativo ? QStringLiteral("-") : QString();
    const std::string inteira = n.ParteInteira(), decimal = n.ParteDecimal();
    s += inteira.empty() ? QStringLiteral("0") : QString::fromLatin1(inteira);
    if (!decimal.empty())
        s += '.' + QString::fromLatin1(decimal);
    return s;
}

Currency Currency::operator+(Currency Outro) const { return Currency(Para64(Int128(FValor) + Outro.FValor)); }

// Negated in 128 bits, since the opposite of INT64_MIN has no 64-bit form.
Currency Currency::operator-() const { return Currency(Para64(-Int128(FValor))); }

Currency Currency::operator-(Currency Outro) const { return Currency(Para64(Int128(FValor) - Outro.FValor)); }

Currency Currency::operator*(qint64 Fator) const { return Currency(Para64(Int128(FValor) * Fator)); }

Currency Currency::operator/(qint64 Divisor) const
{
    if (Divisor == 0)
        throw Exception(QStringLiteral("Divisão por zero"));
    return Currency(Para64(DivideArredondando(FValor, Divisor)));
}

// Products and quotients by a quantity: a first estimate rules out results far
// beyond the range, so that the exact computation below fits in 128 bits.
Currency Currency::operator*(double Quantidade) const
{
    Int128 m;
    int e;
    Decompoe(Quantidade, m, e);
    if (FValor == 0 || m == 0)
        return Currency();
    // The limit lies above the 64-bit maximum of about 9.22e18, so a slightly inexact estimate
    // rejects no valid result; Para64 decides the close cases.
    if (std::fabs((long double)FValor * Quantidade) > 1e19L)
        Estouro();
    // Below 2^63 times a mantissa under 10^15, this fits. For 3.00 * 1.5 it is 30000 * 15 =
    // 450000, then divided by 10 to give 45000.
    const Int128 produto = Int128(FValor) * m;
    if (e >= 0)
        return Currency(Para64(produto * Potencia10(e)));
    // The product is under 10^34, so dividing it by more than 10^38 rounds to 0.
    if (e < -38)
        return Currency();
    return Currency(Para64(DivideArredondando(produto, Potencia10(-e))));
}

Currency Currency::operator/(double Quantidade) const
{
    Int128 m;
    int e;
    Decompoe(Quantidade, m, e);
    if (m == 0)
        throw Exception(QStringLiteral("Divisão por zero"));
    if (FValor == 0)
        return Currency();
    if (std::fabs((long double)FValor / Quantidade) > 1e19L)
        Estouro();
    if (e > 0) {
        if (e > 22)  // the divisor is above 10^22, twice any Raw(): the quotient is 0
            return Currency();
        return Currency(Para64(DivideArredondando(FValor, m * Potencia10(e))));
    }
    // The estimate bounds this numerator to about 10^19 times m, so it fits. For 1.00 / 0.3 it is
    // 100000 / 3, giving 33333.
    return Currency(Para64(DivideArredondando(Int128(FValor) * Potencia10(-e), m)));
}

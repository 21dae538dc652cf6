/*
 * Truncates and rounds by turning a value into decimal digits, changing the digits and converting
 * back. The double functions share NosDigitos and differ in the reader and the operation they
 * pass; the Currency ones work on the raw count with four decimals.
 */
#include "Decimal.h"

#include "Exception.h"
#include "NumeroDecimal.h"

#include <cmath>

namespace {
// Reads Valor as decimal digits with Le, changes them with Opera and gives the double back.
template <class TOpera>
double NosDigitos(double Valor, TNumeroDecimal (*Le)(double), TOpera Opera)
{
    // Infinities and NaN have no digits and come back unchanged.
    if (!std::isfinite(Valor))
        return Valor;
    TNumeroDecimal n = Le(Valor);
    Opera(n);
    return ParaDouble(n);
}
}  // namespace

double TruncaDecimais(double Valor, int Decimais)
{
    return NosDigitos(Valor, DecimalDe15Digitos, [&](TNumeroDecimal& n) { TruncaNumero(n, Decimais); });
}

double ArredondaDecimais(double Valor, int Decimais, TRegraArredondamento Regra)
{
    return NosDigitos(Valor, DecimalDe15Digitos, [&](TNumeroDecimal& n) { ArredondaNumero(n, Decimais, Regra); });
}

double ArredondaBinario(double Valor, int Decimais, TRegraArredondamento Regra)
{
    // With raMeioAcima and 2 decimals, 1.005 gives 1.00 here but 1.01 in ArredondaDecimais, which
    // reads 15 digits.
    return NosDigitos(Valor, DecimalExato, [&](TNumeroDecimal& n) { ArredondaNumero(n, Decimais, Regra); });
}

Currency TruncaDecimais(Currency Valor, int Decimais)
{
    TNumeroDecimal n = DecimalDeInteiro(Valor.Raw(), 4);
    TruncaNumero(n, Decimais);
    qint64 raw = 0;
    // Truncation does not increase the absolute value, so the result fits.
    ParaInteiro(n, 4, raw);
    return Currency::FromRaw(raw);
}

Currency ArredondaDecimais(Currency Valor, int Decimais, TRegraArredondamento Regra)
{
    TNumeroDecimal n = DecimalDeInteiro(Valor.Raw(), 4);
    ArredondaNumero(n, Decimais, Regra);
    qint64 raw = 0;
    // Rounding up can leave the range: 922337203685477.5807 to 0 decimals would need
    // 9223372036854780000.
    if (!ParaInteiro(n, 4, raw))
        throw Exception(QStringLiteral("Valor monetário fora dos limites"));
    return Currency::FromRaw(raw);
}

#pragma once

// Internal to the platform layer: a number held as its decimal digits, the common
// ground of the rounding, truncation and number formatting routines.

#include "Decimal.h"

#include <QString>
#include <string>

struct TNumeroDecimal {
    bool Negativo = false;
    std::string Digitos;  // significant digits, no leading or trailing zeros; empty for zero
    int Inteiros = 0;     // the value is 0.Digitos x 10^Inteiros

    bool Zero() const { return Digitos.empty(); }
    // Digits before the decimal point (empty when there are none).
    std::string ParteInteira() const;
    // Digits after the decimal point, without trailing zeros.
    std::string ParteDecimal() const;
};

// The double's decimal value of 15 significant digits (finite values only).
TNumeroDecimal DecimalDe15Digitos(double Valor);
// The double's exact binary expansion in decimal (finite values only).
TNumeroDecimal DecimalExato(double Valor);
// Reads a decimal text: blanks around, an optional sign, digits with at most one
// ',' or '.' as decimal separator; false when the text is not such a number.
bool LeDecimal(const QString& Texto, TNumeroDecimal& N);
// Valor x 10^-Decimais.
TNumeroDecimal DecimalDeInteiro(qint64 Valor, int Decimais);

// Cuts N to Decimais decimals, towards zero.
void TruncaNumero(TNumeroDecimal& N, int Decimais);
// Rounds N to Decimais decimals by Regra.
void ArredondaNumero(TNumeroDecimal& N, int Decimais, TRegraArredondamento Regra);

// The nearest double.
double ParaDouble(const TNumeroDecimal& N);
// N x 10^Decimais as an integer; false when it is not whole or does not fit.
bool ParaInteiro(const TNumeroDecimal& N, int Decimais, qint64& Valor);

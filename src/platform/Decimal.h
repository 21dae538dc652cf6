#pragma once

#include "Currency.h"

// Truncation and rounding to a number of decimals, computed on decimal digits,
// never on binary products (0.29 truncated to 2 decimals stays 0.29).
// For a double, the digits are those of its decimal value of 15 significant
// digits (the value FloatToStr shows), except in ArredondaBinario.
// Negative values are truncated and rounded by their absolute value.

enum TRegraArredondamento {
    raMeioAcima,  // an exact half away from zero (2.675 -> 2.68, 0.125 -> 0.13)
    raMeioPar,    // an exact half to the even neighbour (0.125 -> 0.12, 2.675 -> 2.68)
    raABNT        // ABNT NBR 5891: as raMeioPar, a 5 followed by at most 0.00001 of its unit counting as exact half
};

// Valor cut to Decimais decimals, towards zero (114.99999999999999 is 115 first).
double TruncaDecimais(double Valor, int Decimais);
// Valor rounded to Decimais decimals by Regra.
double ArredondaDecimais(double Valor, int Decimais, TRegraArredondamento Regra);
// Valor rounded to Decimais decimals by Regra on its exact binary expansion
// (1.005 is 1.00499999999999989... and so 1.00 in every rule).
double ArredondaBinario(double Valor, int Decimais, TRegraArredondamento Regra);

// Valor cut to Decimais decimals (0 to 4), towards zero.
Currency TruncaDecimais(Currency Valor, int Decimais);
// Valor rounded to Decimais decimals (0 to 4) by Regra.
Currency ArredondaDecimais(Currency Valor, int Decimais, TRegraArredondamento Regra);

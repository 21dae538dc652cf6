#pragma once

#include "Currency.h"

#include <QString>

// A bill split among people to the cent: each pays Parte, the first Maiores of them one
// cent more, so that the shares add up to the bill.
struct TDivisaoConta {
    int Pessoas = 1;
    Currency Parte;
    int Maiores = 0;
    // The share of those who pay the odd cent.
    Currency ParteMaior() const;
    // The shares in format Formato ("0.00", "#,##0.00"): one amount when all pay the same,
    // else the share and who pays the odd cent, "16,36 (2 X 16,37)".
    QString Texto(const QString& Formato) const;
};

// Total (cut to the cent) split among Pessoas people (fewer than 1 count as 1).
TDivisaoConta DivideConta(Currency Total, int Pessoas);

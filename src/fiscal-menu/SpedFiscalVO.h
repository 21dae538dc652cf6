#pragma once

#include "Currency.h"

#include <QString>

// Totals of the till's manual-invoice and coupon items for the SPED Fiscal records.
// Sums are cut to gDecimaisQuantidade (quantities) or gDecimaisValor (values) decimals.

// C321: a product's items of the manual invoices.
struct TSpedFiscalC321VO {
    int IdProduto = 0;
    double SomaQuantidade = 0;
    QString DescricaoUnidade;
    int IdUnidade = 0;
    double SomaValor = 0;
    double SomaDesconto = 0;
    double SomaBaseICMS = 0;
    double SomaICMS = 0;
    double SomaPIS = 0;
    double SomaCOFINS = 0;
};

// C390 (and C320): one manual invoice's items per tax situation.
struct TSpedFiscalC390VO {
    QString CST;
    int CFOP = 0;
    double TaxaICMS = 0;
    double SomaValor = 0;
    double SomaBaseICMS = 0;
    double SomaICMS = 0;
    double SomaICMSOutras = 0;
};

// C425: a product's coupon items of a printer totaliser.
struct TSpedFiscalC425VO {
    int IdProduto = 0;
    int IdUnidade = 0;
    double SomaQuantidade = 0;
    QString DescricaoUnidade;
    double SomaValor = 0;
    double SomaPIS = 0;
    double SomaCOFINS = 0;
};

// C490: a day's coupon items per tax situation (as read, per totaliser too).
struct TSpedFiscalC490VO {
    QString CST;
    int CFOP = 0;
    double TaxaICMS = 0;
    double SomaValor = 0;
    double SomaBaseICMS = 0;
    double SomaICMS = 0;
    QString Totalizador;
};

// C470: a coupon item as the file states it.
struct TSpedFiscalC470VO {
    int Id = 0;  // the item's row
    int IdProduto = 0;
    int IdUnidade = 0;
    double Quantidade = 0;  // cut to gDecimaisQuantidade decimals
    Currency TotalItem;     // cut to gDecimaisValor decimals
    QString CST;
    int CFOP = 0;
    double TaxaICMS = 0;
    Currency PIS;
    Currency COFINS;
};

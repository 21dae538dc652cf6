#pragma once

#include "SpedFiscalVO.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

struct TMeiosPagamentoVO;

// The SPED Fiscal totals of the till's manual invoices and coupons, from the local
// aggregate views. Dates are short dates ("dd/mm/yyyy"), bound as dates; one that is
// no valid date raises EConvertError before any query. No rows: an empty list; a
// database error raises Exception.
class TSpedFiscalController {
public:
    // VIEW_C321 rows of the period.
    static QList<TSpedFiscalC321VO> TabelaC321(const QString& DataInicio, const QString& DataFim);
    // VIEW_C390 rows of manual invoice Id.
    static QList<TSpedFiscalC390VO> TabelaC390(int Id);
    // VIEW_C425 rows of the period, sold on printer IdImpressora, of its totaliser.
    static QList<TSpedFiscalC425VO> TabelaC425(const QString& DataInicio, const QString& DataFim, int IdImpressora,
                                               const QString& TotalizadorParcial);
    // VIEW_C490_2 rows of the day DataInicio (DataFim only checked as a date) sold on
    // printer IdImpressora. For CST "010", "040" and "041" rate, base and ICMS are 0;
    // SomaValor is the items' total.
    static QList<TSpedFiscalC490VO> TabelaC490(const QString& DataInicio, const QString& DataFim, int IdImpressora);
    // The same for every day of the period in one select, per day, each day's rows in
    // CST, CFOP and rate order.
    static QMap<QDate, QList<TSpedFiscalC490VO>> TabelaC490Periodo(const QString& DataInicio, const QString& DataFim,
                                                                   int IdImpressora);
    // The tax groups of a Z rebuilt from the printer's memory (R02 IdR02), whose day's
    // items the database lost: from its R03 rate totals. Each ICMS rate ("01T1800") is CST
    // "000" at the configured coupon CFOP (5102 when none) with its total as value and
    // base and the ICMS of it rounded to the cent; F1 is CST "060" at 5405, I1 "040" and
    // N1 "041" at the coupon CFOP, with their totals as value only. Totals of 0 and the
    // other totalisers (ISSQN, discounts, surcharges, cancellations, non-fiscal) give
    // none; rows of the same CST, CFOP and rate are one. In CST, CFOP and rate order.
    static QList<TSpedFiscalC490VO> TabelaC490Reducao(int IdR02);
    // The ICMS of VIEW_E110 in the period per month, in month order: DataHora
    // "yyyy-mm" of the month, Total its sum (not cut).
    static QList<TMeiosPagamentoVO> TabelaE110(const QString& DataInicio, const QString& DataFim);
};

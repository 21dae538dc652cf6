#pragma once

#include "Currency.h"
#include "SpedFiscalVO.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct TMeiosPagamentoVO;
struct TR03VO;

// A day's figures per tax situation against its Redução Z, the printer's own totals: the
// situation of a partial totaliser ("T1800" an ICMS rate, "F", "I", "N"; empty for the
// ISSQN, discount, surcharge, cancellation and non-fiscal ones), the Z's total of each
// situation, lines (a day's tax groups, its products) brought to those totals, and the
// ICMS of a rate as the rate on its total.
namespace TotaisDaReducao {
// The situation of a totaliser as the printer's Z ("06T1800", "F1") or the till's items
// ("FF", "II", "NN") name it; an eight-character code loses its first character.
QString Situacao(const QString& Totalizador);
// The rate of a taxed situation in hundredths of a percent (1800 for "T1800"); 0 otherwise.
qint64 Taxa(const QString& Situacao);
// The Z's totals (its R03 rows) summed per situation.
QMap<QString, Currency> DaReducao(const QList<TR03VO>& R03);
// Valores, one per line of situation Situacoes[i], brought to the Z's Totais: lines of a
// situation above its total give the surplus back, the largest line first, none below
// 0; answers what the lines of each situation of Totais fall short of it. Lines of an
// empty situation, or of one when Totais is empty, stay as they are.
QMap<QString, Currency> Ajusta(QList<Currency>& Valores, const QStringList& Situacoes, const QMap<QString, Currency>& Totais);
// The ICMS of lines of one rate (Taxa in hundredths of a percent): the rate on their sum
// to the cent, each line its own, the cents that leaves to the largest line.
QList<Currency> Icms(const QList<Currency>& Bases, qint64 Taxa);
}  // namespace TotaisDaReducao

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
    // printer IdImpressora, per CST, CFOP, rate and totaliser (Totalizador). For CST
    // "010", "040" and "041" rate, base and ICMS are 0; SomaValor is the items' total
    // with their share of their coupons' discounts and surcharges.
    static QList<TSpedFiscalC490VO> TabelaC490(const QString& DataInicio, const QString& DataFim, int IdImpressora);
    // The same for every day of the period in one select, per day, each day's rows in
    // CST, CFOP and rate order.
    static QMap<QDate, QList<TSpedFiscalC490VO>> TabelaC490Periodo(const QString& DataInicio, const QString& DataFim,
                                                                   int IdImpressora);
    // A printer's day of coupon items in one select, for its C470 and C490 records: the
    // items not cancelled of its finished coupons (STATUS_VENDA "F"), per coupon Id (the
    // key) in their order; and the day's item groups as TabelaC490 answers them, summed
    // from the same rows (without SomaBaseICMS and SomaICMS, which GruposC490 does not
    // take). Unidades holds the units of the products read so far (product to unit, 0
    // for none or no product), kept by the caller for a run: a product not in it is
    // looked up once, with the others of the day, and added. Raises Exception when the
    // database fails.
    struct TItensDoDia {
        QMap<int, QList<TSpedFiscalC470VO>> Itens;
        QList<TSpedFiscalC490VO> Grupos;
    };
    static TItensDoDia ItensDoDia(const QString& Dia, int IdImpressora, QHash<int, int>& Unidades);
    // The tax groups of a Z (its R03 rows, Totais) with the day's item groups (Itens, as
    // TabelaC490 reads them; none for a Z rebuilt from the printer's memory, whose day's
    // items the database lost): one rule for every day. Each ICMS situation of the Z
    // (its rate, F1, I1, N1) carries the Z's total: the items' groups of the situation
    // (merged per CST, CFOP and rate) with what the items lack on the default group of
    // the situation (a rate: CST "000" at the configured coupon CFOP, 5102 when none;
    // F1: "060" at 5405; I1: "040" and N1: "041" at the coupon CFOP), or less what they
    // pass it, the largest group first. A rate's groups carry their value as base and the
    // rate on the rate's total, to the cent, as ICMS; the others their value only. Items
    // of no ICMS situation stay as they are (their rate on their value as ICMS); without
    // R03 rows every item group does. Groups of 0 are left out. In CST, CFOP and rate
    // order.
    static QList<TSpedFiscalC490VO> GruposC490(const QList<TR03VO>& Totais, const QList<TSpedFiscalC490VO>& Itens);
    // The tax groups of the Z R02 IdR02 from its R03 rows alone (GruposC490 without items).
    static QList<TSpedFiscalC490VO> TabelaC490Reducao(int IdR02);
    // The ICMS of VIEW_E110 in the period per month, in month order: DataHora
    // "yyyy-mm" of the month, Total its sum (not cut).
    static QList<TMeiosPagamentoVO> TabelaE110(const QString& DataInicio, const QString& DataFim);
};

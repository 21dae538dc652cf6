/*
 * A field value is kept in one of four members chosen by FTipo, and the conversions here switch on
 * that type. ParaInteiro and ParaNumero report whether a conversion exists; AsInteger, AsFloat and
 * AsCurrency build on them and turn a failure into zero. AsDateTime is the strict one and raises
 * EConvertError. Integers, booleans and amounts share FInteiro, so its meaning depends on FTipo:
 * for an amount it counts ten-thousandths.
 */
#include "ValorCampo.h"

#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"

#include <cmath>

namespace {
constexpr qint64 MilissegundosDia = 86400000;

// The date-time of a day count from DataZero with the time of day as its
// fraction (a negative count keeps its fraction as a time of day, as the
// day counts have always done).
QDateTime DataHoraDeDias(double Dias)
{
    // The limit is tested before the count is cast to an integer and added to a date. NaN and
    // infinity are refused here too.
    if (!std::isfinite(Dias) || std::fabs(Dias) > 3.0e6)
        throw EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(FloatToStr(Dias)));
    const double inteiro = std::trunc(Dias);
    // The fraction is taken without its sign: 2.25 gives 01/01/1900 06:00, and -1.25 gives
    // 29/12/1899 06:00, not 28/12 at 18:00.
    const qint64 ms = qint64(std::llround(std::fabs(Dias - inteiro) * MilissegundosDia));
    QDateTime r(DataZero.addDays(qint64(inteiro)), QTime(0, 0));
    // A fraction just below 1 can round to 86400000 ms, which would move the result to the next
    // day. The cap keeps it at 23:59:59.999.
    return r.addMSecs(qMin(ms, MilissegundosDia - 1));
}
}  // namespace

// An invalid date gives an invalid date-time, which the conversions treat as the zero date.
TValorCampo::TValorCampo(const QDate& Valor) : FTipo(tvDataHora), FDataHora(Valor, QTime(0, 0)) {}

TValorCampo::TValorCampo(const QTime& Valor) : FTipo(tvDataHora), FDataHora(DataZero, Valor) {}

QString TValorCampo::AsString() const
{
    switch (FTipo) {
    case tvTexto:
        return FTexto;
    case tvInteiro:
        return QString::number(FInteiro);
    case tvMoeda:
        return CurrToStr(Currency::FromRaw(FInteiro));
    case tvReal:
        return FloatToStr(FReal);
    case tvDataHora:
        // The "c" format drops the time at midnight, so a pure date comes out without one.
        return FormatDateTime(QStringLiteral("c"), FDataHora.isValid() ? FDataHora : DataHoraZero());
    case tvLogico:
        return FInteiro ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

bool TValorCampo::ParaInteiro(qint64& Valor) const
{
    Valor = 0;
    switch (FTipo) {
    case tvTexto: {
        // Only a text that is no integer gives back each of two defaults.
        const qint64 v = StrToInt64Def(FTexto, 0);
        // For "abc" the two calls give 0 and 1, so they differ and the text is refused. For "7"
        // both give 7, and for "0" both give 0, so a real zero is still accepted.
        if (v != StrToInt64Def(FTexto, 1))
            return false;
        Valor = v;
        return true;
    }
    case tvInteiro:
    case tvLogico:
        Valor = FInteiro;
        return true;
    case tvMoeda:
        // Rounding happens on the amount first, so the division is exact: 2.5 is raw 25000, rounds
        // to 30000 and gives 3.
        Valor = ArredondaDecimais(Currency::FromRaw(FInteiro), 0, raMeioAcima).Raw() / 10000;
        return true;
    case tvReal: {
        const double r = ArredondaDecimais(FReal, 0, raMeioAcima);
        // 9.2e18 lies just below the 64-bit limit of about 9.223e18, so the cast that follows
        // cannot overflow.
        if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
            return false;
        Valor = qint64(r);
        return true;
    }
    case tvDataHora:
        return false;
    }
    return false;
}

qint64 TValorCampo::AsInteger() const
{
    qint64 v = 0;
    return ParaInteiro(v) ? v : 0;
}

bool TValorCampo::ParaNumero(bool& EhMoeda, Currency& Moeda, double& Real) const
{
    EhMoeda = false;
    Moeda = Currency();
    Real = 0;
    switch (FTipo) {
    case tvTexto:
        return TryStrToFloat(FTexto, Real) && std::isfinite(Real);
    case tvInteiro:
        // Whole numbers within the amounts' range stay exact.
        if (FInteiro > -900000000000000LL && FInteiro < 900000000000000LL) {
            // Currency stores ten-thousandths in 64 bits: 9e14 times 10000 is 9e18, which still
            // fits. Larger integers go through double and may lose their last digits.
            EhMoeda = true;
            Moeda = Currency::FromInt(FInteiro);
        } else {
            Real = double(FInteiro);
        }
        return true;
    case tvMoeda:
        EhMoeda = true;
        Moeda = Currency::FromRaw(FInteiro);
        return true;
    case tvReal:
        if (!std::isfinite(FReal))
            return false;
        Real = FReal;
        return true;
    case tvDataHora:
    case tvLogico:
        return false;
    }
    return false;
}

double TValorCampo::AsFloat() const
{
    bool moeda = false;
    Currency c;
    double d = 0;
    if (!ParaNumero(moeda, c, d))
        return 0;
    // An amount leaves its exact form only here, at the last step.
    return moeda ? c.ToDouble() : d;
}

Currency TValorCampo::AsCurrency() const
{
    bool moeda = false;
    Currency c;
    double d = 0;
    if (!ParaNumero(moeda, c, d))
        return Currency();
    return moeda ? c : Currency::FromDouble(d);
}

QDateTime TValorCampo::AsDateTime() const
{
    switch (FTipo) {
    case tvTexto:
        return StrToDateTime(FTexto);
    case tvInteiro:
        return DataHoraDeDias(double(FInteiro));
    case tvMoeda:
        // The amount is read as days, so 1.5 means noon on 31/12/1899.
        return DataHoraDeDias(Currency::FromRaw(FInteiro).ToDouble());
    case tvReal:
        return DataHoraDeDias(FReal);
    case tvDataHora:
        return FDataHora.isValid() ? FDataHora : DataHoraZero();
    case tvLogico:
        // A boolean has no date, so it leaves the switch and reaches the throw.
        break;
    }
    throw EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(AsString()));
}

bool TValorCampo::AsBoolean() const
{
    switch (FTipo) {
    case tvTexto:
        try {
            return StrToBool(FTexto);
        } catch (const EConvertError&) {
            return false;
        }
    case tvInteiro:
    case tvLogico:
    case tvMoeda:
        // Testing the raw value is enough for an amount too, since only a zero amount has zero
        // ten-thousandths.
        return FInteiro != 0;
    case tvReal:
        return FReal != 0;
    case tvDataHora:
        return !DataVazia(FDataHora);
    }
    return false;
}

// The time is ignored, so a value built from a QTime alone, which lies on DataZero, counts as
// empty.
bool TValorCampo::DataVazia(const QDateTime& Valor) { return !Valor.isValid() || Valor.date() == DataZero; }

QDateTime TValorCampo::DataHoraZero() { return QDateTime(DataZero, QTime(0, 0)); }

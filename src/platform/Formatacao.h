#pragma once

#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class QVariant;

// Number and date texts in a format given to each routine (by default the
// Brazilian one), never taken from the machine's locale or from a process-wide setting.
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
};

// The Brazilian format: decimal ',', thousands '.', dates "dd/mm/yyyy", times "hh:nn:ss".
const TFormatSettings& FormatoBrasil();

// The zero date of a date-time held as days (30/12/1899): what an empty date shows.
inline const QDate DataZero{1899, 12, 30};
// Whether a date-time is the zero of the day count (DataZero at midnight) or invalid:
// no date given.
inline bool EhDataHoraZero(const QDateTime& Valor) { return !Valor.isValid() || Valor == QDateTime(DataZero, QTime(0, 0)); }

// Masked number text. Mask: '0' a digit always shown, '#' a digit shown when
// significant, the first '.' the decimal separator, a ',' before it groups thousands,
// text in quotes and other characters as they stand, up to three ';' sections
// (positive; negative, shown without sign; zero). The value is rounded to the
// mask's decimals, an exact half (of the exact binary value) away from zero; a value
// that rounds to zero counts as zero. Empty mask: FloatToStr.
// FormatFloat("#,##0.00", 1234567.891) = "1.234.567,89".
QString FormatFloat(const QString& Mascara, double Valor, const TFormatSettings& Formato = FormatoBrasil());
// FormatFloat for money (its exact decimal value). Empty mask: CurrToStr.
QString FormatCurr(const QString& Mascara, Currency Valor, const TFormatSettings& Formato = FormatoBrasil());
// Shortest text of the value's 15 significant digits: "0,1", "115", "1,5E-7" (exponent
// below 0.00001 and above 15 integer digits).
QString FloatToStr(double Valor, const TFormatSettings& Formato = FormatoBrasil());
// Shortest text of the amount: "1234,5".
QString CurrToStr(Currency Valor, const TFormatSettings& Formato = FormatoBrasil());

// Number text with ',' or '.' as decimal separator (not both), an optional sign and
// exponent, blanks around; raises EConvertError otherwise.
double StrToFloat(const QString& Texto);
// StrToFloat, or Padrao when the text is not a number.
double StrToFloatDef(const QString& Texto, double Padrao);
// As StrToFloat; false (Valor unchanged) when the text is not a number.
bool TryStrToFloat(const QString& Texto, double& Valor);
// Amount text with ',' or '.' as decimal separator; raises EConvertError otherwise.
Currency StrToCurr(const QString& Texto);
// StrToCurr, or Padrao when the text is not an amount.
Currency StrToCurrDef(const QString& Texto, Currency Padrao);
// A number as the operator types it: ',' is the decimal separator and '.' before it
// groups thousands in threes ("1.000,5"); with no ',', one '.' alone is the decimal point
// of a numeric keypad ("1.5" is 1,5, "99.999" is 99,999), and several '.' group thousands
// ("1.000.000"). Blanks around and a leading sign are allowed; anything else (letters, an
// exponent, "1.00,5", "1,5.0", two ',') is no number. Answers the value as plain decimal
// text with '.' ("1000.5", "-0.5", "2"), or an empty text when it is no number.
QString DecimalDigitado(const QString& Texto);
// DecimalDigitado as a double; false (Valor unchanged) when the text is no number.
bool TryNumeroDigitado(const QString& Texto, double& Valor);
// DecimalDigitado as an amount (rounded to four decimals, a half up); false (Valor
// unchanged) when the text is no number.
bool TryMoedaDigitada(const QString& Texto, Currency& Valor);
// TryMoedaDigitada; raises EConvertError when the text is no number.
Currency MoedaDigitada(const QString& Texto);
// TryMoedaDigitada, or Padrao when the text is no number.
Currency MoedaDigitadaDef(const QString& Texto, Currency Padrao);
// The count of decimals of a number typed (DecimalDigitado): "1,500" has 3; 0 for no number.
int DecimaisDigitados(const QString& Texto);
// Decimal integer text (sign, digits, blanks around) within 32 bits; raises EConvertError otherwise.
int StrToInt(const QString& Texto);
// StrToInt, or Padrao when the text is not such an integer.
int StrToIntDef(const QString& Texto, int Padrao);
// StrToInt for 64-bit integers; raises EConvertError otherwise.
qint64 StrToInt64(const QString& Texto);
// StrToInt for 64-bit integers, or Padrao.
qint64 StrToInt64Def(const QString& Texto, qint64 Padrao);
// "-1" for true, "0" for false (the text form of booleans in records and logs).
QString BoolToStr(bool Valor);
// A number (true when not zero) or "True"/"False" in any case, blanks around;
// raises EConvertError otherwise.
bool StrToBool(const QString& Texto);

// Text with arguments, directive by directive: "%" [index ":"] ["-"] [width] ["." precision]
// type, where width and precision may be "*" (taken from the arguments). Types: d (integer;
// the precision is the least count of digits, filled with '0' after the sign), u (integer
// without sign), x (integer in upper-case hexadecimal), s (text; the precision is the most
// characters kept), f (number with precision decimals, 2 by default), n (as f with thousands
// separators); "%%" is one '%'. The width fills with blanks on the left ("-": on the right).
// Integers are int/uint/qint64/quint64 values, numbers double or float ones, texts QString or
// QChar ones. A missing argument, a type that does not fit its directive or an unknown
// directive raises EConvertError.
// Format("%s tem %3d itens", {QStringLiteral("A"), 7}) = "A tem   7 itens".
QString Format(const QString& Mascara, const QList<QVariant>& Args, const TFormatSettings& Formato = FormatoBrasil());
// Numbers into a text that comes from outside (a setting, a table): never raises. Each
// "%" ["-"] [width] ["." precision] type, with type f, n, g, e or m (any case), takes the
// next value: f with precision decimals (2 by default), n the same with thousands
// separators, g the shortest text of precision significant digits (15 by default; with an
// exponent, "1,5E-7", below 0.00001 or past precision integer digits), e one digit, the
// decimals and an exponent of at least three digits ("%.3e" of 1234.5 is "1,23E+003";
// 15 significant digits by default), m as n after "R$ " (a minus sign first). The width
// fills with blanks on the left ("-": on the right). "%%" is one '%'. Any other directive,
// and one with no value left, stays as written.
// FormatNumeros("%.1f%% de %s", {12.34}) = "12,3% de %s".
QString FormatNumeros(const QString& Mascara, const QList<double>& Valores,
                      const TFormatSettings& Formato = FormatoBrasil());

// Date-time text by a mask, case-insensitive: d dd (day), ddd dddd (day name),
// ddddd (short date), m mm (month; minutes right after an hour), mmm mmmm (month
// name), yy yyyy, h hh, n nn (minutes), s ss, z zzz (milliseconds), c (short date
// and, when not midnight, long time), t tt (short and long time), '/' and ':' the
// format's separators, text in quotes as it stands. An invalid value shows DataZero.
// FormatDateTime("dd/mm hh:nn:ss:zzz", ...) = "15/03 10:00:00:000".
QString FormatDateTime(const QString& Mascara, const QDateTime& Valor, const TFormatSettings& Formato = FormatoBrasil());
// FormatDateTime of the date at midnight.
QString FormatDateTime(const QString& Mascara, const QDate& Valor, const TFormatSettings& Formato = FormatoBrasil());

// Date text "d/m/y" in the format's order and separator ("dd/mm/yyyy"; a year of
// one or two digits falls within 50 years of today; "d/m" is this year); raises EConvertError otherwise.
QDate StrToDate(const QString& Texto, const TFormatSettings& Formato = FormatoBrasil());
// As StrToDate; false (Valor unchanged) when the text is not a date.
bool TryStrToDate(const QString& Texto, QDate& Valor, const TFormatSettings& Formato = FormatoBrasil());
// A date, a time "h:n[:s[.zzz]]" or both separated by blanks (a time alone is on
// DataZero); raises EConvertError otherwise.
QDateTime StrToDateTime(const QString& Texto, const TFormatSettings& Formato = FormatoBrasil());
// As StrToDateTime; false (Valor unchanged) when the text is not a date-time.
bool TryStrToDateTime(const QString& Texto, QDateTime& Valor, const TFormatSettings& Formato = FormatoBrasil());

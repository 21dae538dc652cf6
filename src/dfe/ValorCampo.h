#pragma once

#include "Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The value of one field of the XML tag writer and reader: a text, an integer,
// an amount (Currency), a floating number, a date-time or a boolean, with the
// conversions between them that the writer and the reader use.
//
// A date-time stands for a day count from 30/12/1899 (DataZero) with the time
// of day as its fraction; the count 0, DataZero at midnight, means "no date".
// An invalid QDateTime is taken as that zero date.
class TValorCampo {
public:
    enum TTipoValor { tvTexto, tvInteiro, tvMoeda, tvReal, tvDataHora, tvLogico };

    // The empty text.
    TValorCampo() = default;
    TValorCampo(const QString& Valor) : FTipo(tvTexto), FTexto(Valor) {}
    // UTF-8 text.
    TValorCampo(const char* Valor) : FTipo(tvTexto), FTexto(QString::fromUtf8(Valor)) {}
    // UTF-8 text.
    TValorCampo(const QByteArray& Valor) : FTipo(tvTexto), FTexto(QString::fromUtf8(Valor)) {}
    TValorCampo(int Valor) : FTipo(tvInteiro), FInteiro(Valor) {}
    TValorCampo(unsigned Valor) : FTipo(tvInteiro), FInteiro(Valor) {}
    TValorCampo(long Valor) : FTipo(tvInteiro), FInteiro(Valor) {}
    TValorCampo(long long Valor) : FTipo(tvInteiro), FInteiro(Valor) {}
    TValorCampo(unsigned long Valor) : FTipo(tvInteiro), FInteiro(qint64(Valor)) {}
    TValorCampo(unsigned long long Valor) : FTipo(tvInteiro), FInteiro(qint64(Valor)) {}
    TValorCampo(Currency Valor) : FTipo(tvMoeda), FInteiro(Valor.Raw()) {}
    TValorCampo(double Valor) : FTipo(tvReal), FReal(Valor) {}
    TValorCampo(const QDateTime& Valor) : FTipo(tvDataHora), FDataHora(Valor) {}
    // The date at midnight.
    TValorCampo(const QDate& Valor);
    // The time of day on DataZero.
    TValorCampo(const QTime& Valor);
    TValorCampo(bool Valor) : FTipo(tvLogico), FInteiro(Valor ? 1 : 0) {}

    TTipoValor Tipo() const { return FTipo; }

    // The value as text: a text as it stands; an integer in decimal; an amount
    // and a floating number in the Brazilian format (CurrToStr, FloatToStr:
    // "1234,5"); a date-time as "dd/mm/yyyy" with " hh:nn:ss" when not
    // midnight; a boolean as "True" or "False".
    QString AsString() const;
    // The value as an integer: a floating number or an amount rounded to the
    // nearest (halves away from zero), a text of a decimal integer (blanks
    // around), a boolean as 1 or 0. False (Valor 0) for a text that is no
    // integer, for a date-time and for a number beyond 64 bits.
    bool ParaInteiro(qint64& Valor) const;
    // AsInteger: ParaInteiro, 0 when it is false.
    qint64 AsInteger() const;
    // The value as a number for the decimal field kinds. An amount is exact; a
    // text is read with ',' or '.' as decimal separator. False (the number 0)
    // for a text that is no number, for a date-time and for a boolean.
    // Exactly one of Moeda and Real holds the number: EhMoeda says which.
    bool ParaNumero(bool& EhMoeda, Currency& Moeda, double& Real) const;
    // The value as a floating number (0 where ParaNumero is false).
    double AsFloat() const;
    // The value as an amount (an amount as it stands, a floating number by its
    // 15-digit decimal value; 0 where ParaNumero is false).
    Currency AsCurrency() const;
    // The value as a date-time: a date-time as it stands; a number as a day
    // count from DataZero with the time of day as its fraction; a text by
    // StrToDateTime ("dd/mm/yyyy hh:nn:ss"). Raises EConvertError for a text
    // that is no date-time and for a boolean.
    QDateTime AsDateTime() const;
    // The value as a boolean: a boolean as it stands, a number true when not
    // zero, a text by StrToBool (false when it is not one).
    bool AsBoolean() const;

    // True for a date-time that is the zero date (DataZero, any time) or invalid.
    static bool DataVazia(const QDateTime& Valor);
    // The zero date-time: DataZero at midnight.
    static QDateTime DataHoraZero();

private:
    TTipoValor FTipo = tvTexto;
    QString FTexto;
    qint64 FInteiro = 0;  // integer, boolean (1/0) or the amount's ten-thousandths
    double FReal = 0;
    QDateTime FDataHora;
};

#pragma once

// The field rules of the Sintegra layouts, one routine per rule letter. Widths count
// characters; "not cut" means an over-wide value stays whole and the line then fails
// its length check.

#include <QDate>
#include <QString>

namespace SintegraCampos {

// N: the value without blanks and "(", ")", ",", "-", ".", "/", zero-filled on the left; not cut.
QString N(const QString& Valor, int Largura);
// N0: the value zero-filled on the left as it stands; not cut.
QString N0(const QString& Valor, int Largura);
// X: the value blank-filled on the right and cut to the width (its first characters remain).
QString X(const QString& Valor, int Largura);
// XC: X of the value without the characters N removes; with Apara, also trimmed
// (control characters at both ends) before filling.
QString XC(const QString& Valor, int Largura, bool Apara = false);
// XT: X of the value without blanks at both ends.
QString XT(const QString& Valor, int Largura);
// V2: the absolute amount in hundredths ("#,##0.00" cleaned as N), zero-filled; not cut.
QString V2(double Valor, int Largura);
// V3: the absolute quantity in thousandths ("#,##0.000" cleaned as N), zero-filled; not cut.
QString V3(double Valor, int Largura);
// D: "yyyymmdd" (an empty date gives the zero date "18991230").
QString D(const QDate& Valor);
// I: the integer's decimal digits zero-filled on the left; not cut.
QString I(qint64 Valor, int Largura);
// IC: as I, but a longer number keeps its first digits.
QString IC(qint64 Valor, int Largura);
// R6: the last six characters of the text, zero-filled on the left to 6.
QString R6(const QString& Valor);
// B: Largura blanks.
QString B(int Largura);

}  // namespace SintegraCampos

#pragma once

// Fixed-width numeric fields of the fiscal printer protocols: decimal digits filled
// with zeros on the left to the field's width. A value that does not fit is refused
// before anything is sent, so a printer never receives a cut number.

#include "Decimal.h"

#include <QByteArray>
#include <QString>

// How a value with more decimals than the field takes is brought to them.
enum TAjusteCampo { acArredonda, acTrunca };

// Digitos (decimal digits only) filled with '0' on the left to Largura; a longer text
// raises EZIVoECFCMDInvalido "Valor excede o tamanho do campo (<Largura> dígitos): <Digitos>".
QByteArray CampoNumerico(const QString& Digitos, int Largura);
// Valor x 10^Decimais, rounded half away from zero (or truncated), as a field of
// Largura digits; negative values take their absolute value.
QByteArray CampoNumerico(double Valor, int Decimais, int Largura, TAjusteCampo Ajuste = acArredonda);
// Bytes filled with blanks on the right, or cut, to exactly Largura.
QByteArray CampoTexto(const QByteArray& Bytes, int Largura);

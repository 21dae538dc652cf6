#pragma once

#include <QColor>
#include <QString>

// Colours as the configuration stores them: a colour name ("clWhite", "clBtnFace",
// any case) or a number (decimal, "$" or "0x" hexadecimal) in the Windows layout
// $00BBGGRR. A number with the high byte $FF names a system colour by its index
// in the low byte; the system colours take the look of a default Windows desktop.
// "clNone" and "clDefault" (no colour of their own) give an invalid QColor.
// Raises EConvertError for any other text (an empty one included).
QColor StringToColor(const QString& Texto);

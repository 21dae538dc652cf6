#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// Colours as the configuration stores them: a colour name ("clWhite", "clBtnFace",
// any case) or a number (decimal, "$" or "0x" hexadecimal) in the Windows layout
// $00BBGGRR. A number with the high byte $FF names a system colour by its index
// in the low byte; the system colours take the look of a default Windows desktop.
// "clNone" and "clDefault" (no colour of their own) give an invalid QColor.
// Raises EConvertError for any other text (an empty one included).
QColor StringToColor(const QString& Texto);

// A colour number in the Windows layout as the program keeps it in settings
// (red in the low byte): the colour itself, or for a system colour (high byte $FF,
// a negative number) its current value in the application's palette, as
// Windows' ColorToRGB answers the desktop's current value. "clNone" and
// "clDefault" give an invalid QColor.
QColor ColorToRGB(qint32 Cor);

// The colour names StringToColor knows ("clBlack" ... "clWindowText"), for
// colour pickers that store the name.
QStringList NomesCores();

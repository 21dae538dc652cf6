#pragma once

#include <QString>

// Text transformations of the program-file list and of the V, W and Z files.

// Texto without its '.', '-', '/' and ',' (nothing else is taken out).
QString TiraPontuacao(const QString& Texto);
// Texto in upper case.
QString Maiusculas(const QString& Texto);
// Texto in upper case, its accented letters replaced by their plain letters.
QString MaiusculasSemAcentos(const QString& Texto);

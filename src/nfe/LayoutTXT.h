#pragma once

#include <QString>

// The record tables of the NF-e text form (layouts 1.10, 2.00, 3.10 and
// 4.00). A row is "<" + the layout id of the group whose opening copies it
// into the text + ">", blanks, the record name and, per field, "|" + the
// field's name + "¨"; TGerador fills and trims the rows (Gerador.h).

// The rows of the layout Versao ("1.10", "2.00", "3.10" or "4.00", exactly)
// joined by line feeds, each upper-cased in its letters a to z only; the
// empty text for any other version.
QString MontarLayoutTXT(const QString& Versao);

#pragma once

#include <QString>
#include <ostream>

// Failure messages show a QString as its text.
inline void PrintTo(const QString& Texto, std::ostream* Saida)
{
    *Saida << '"' << Texto.toStdString() << '"';
}

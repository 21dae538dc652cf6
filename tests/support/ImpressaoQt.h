/*
 * Overloads PrintTo, which GoogleTest finds through the argument's type, so a test source must
 * include these before comparing such values.
 */
#pragma once

// Readable values of Qt types in GoogleTest's failure messages.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& Valor, std::ostream* Saida) { *Saida << '"' << Valor.toStdString() << '"'; }
// Printed as hex because device bytes are often unprintable: 0x02 0x05 shows as "02 05", without
// quotes.
inline void PrintTo(const QByteArray& Valor, std::ostream* Saida) { *Saida << Valor.toHex(' ').toStdString(); }
inline void PrintTo(const QStringList& Valor, std::ostream* Saida) { *Saida << '[' << Valor.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QDate& Valor, std::ostream* Saida) { *Saida << Valor.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QTime& Valor, std::ostream* Saida) { *Saida << Valor.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QDateTime& Valor, std::ostream* Saida) { *Saida << Valor.toString(Qt::ISODateWithMs).toStdString(); }

#pragma once

#include "CamposECF.h"
#include "Textos.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdlib>

// What the drivers of the serial printers share: the protocols' control bytes, the
// advice shown when a printer does not answer, and the small field formats of their
// commands. Defined once here so that every driver means the same byte.

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char EOT = 0x04;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char LF = 0x0A;
inline constexpr char CR = 0x0D;
inline constexpr char DC1 = 0x11;
inline constexpr char NAK = 0x15;
inline constexpr char SYN = 0x16;
inline constexpr char CAN = 0x18;
inline constexpr char ESC = 0x1B;
inline constexpr char FS = 0x1C;
inline constexpr char GS = 0x1D;

inline const QString ConselhoCabos = QStringLiteral(
    "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\nexperimente desligar a impressora durante 5 seg,\r\n"
    "liga-la novamente, e repetir a operação...");

// Bytes blank-padded on the right or cut to Largura.
inline QByteArray Ajusta(const QByteArray& Texto, int Largura)
{
    return Texto.size() >= Largura ? Texto.left(Largura) : Texto + QByteArray(Largura - Texto.size(), ' ');
}
inline QString Indice2(int i) { return ZerosEsquerda(i, 2); }
inline QByteArray Inteiro(qint64 Valor, int Largura) { return CampoNumerico(QString::number(Valor), Largura); }
inline int DiasEntre(const QDateTime& A, const QDateTime& B) { return int(std::abs(A.date().daysTo(B.date()))); }
// A number the printer wrote in its answer, 0 when it is not one.
inline int Numero(const QByteArray& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}
inline QByteArray Esc(int Byte) { return QByteArray(1, ESC) + char(Byte); }
inline QByteArray FsF(int Byte) { return QByteArray(1, FS) + 'F' + char(Byte); }

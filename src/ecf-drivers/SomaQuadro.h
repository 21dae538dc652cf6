#pragma once

// The check of the frames framed STX ... ETX by several printer families: the sum of
// every byte of the frame, STX and ETX included, wrapped at 65536, as two bytes with the
// high one first.

#include <QByteArray>

inline QByteArray SomaQuadro(const QByteArray& Quadro)
{
    unsigned soma = 0;
    for (char c : Quadro)
        soma += quint8(c);
    soma &= 0xFFFF;
    QByteArray r;
    r += char(soma >> 8);
    r += char(soma & 0xFF);
    return r;
}

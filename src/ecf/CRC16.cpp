/*
 * Folds each byte into the register's low half, then shifts out its eight bits, lowest first.
 */
#include "CRC16.h"

quint16 CRC16(const QByteArray& Bytes)
{
    quint16 crc = 0;
    for (const char c : Bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

#pragma once

#include <QByteArray>
#include <QtGlobal>

// CRC-16/ARC of the bytes: reflected polynomial 0xA001, start value 0, no final
// XOR ("123456789" gives 0xBB3D). The checksum of the auxiliary file and of the
// daily files' line hash.
quint16 CRC16(const QByteArray& Bytes);

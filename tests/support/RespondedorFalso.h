#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// One answer of a fake device played by code: Bytes sent AtrasoMs after the bytes that
// caused it arrived, and with IntervaloByteMs > 0 one byte at a time with that pause.
struct TEnvioFalso {
    QByteArray Bytes;
    int AtrasoMs = 0;
    int IntervaloByteMs = 0;
};

// A fake device's behaviour as code: takes the bytes as they arrive (in whatever pieces
// the transport delivers them) and answers with zero or more sends (none: silence;
// several with growing delays: a reply in chunks).
using TRespondedorFalso = std::function<QList<TEnvioFalso>(const QByteArray& Chegou)>;

#pragma once

// A fake Sweda fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device:
//
//   TSwedaFalsa impressora;
//   impressora.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{28, "1.1"}}));
//   serial.Responde(impressora.Respondedor());
//
// It takes frames ESC "." command "}" and answers each with the reply set for the
// longest matching command prefix (queued replies first, one per command), or else with
// a plain positive reply ".+" + a 4-digit sequence + "}". Replies are sent whole.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

#include <mutex>

class TSwedaFalsa {
public:
    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    // The reply (sent as it stands) of every command beginning with Comando.
    void Responde(const QByteArray& Comando, const QByteArray& Resposta);
    // Replies to the next commands beginning with Comando, one each, before the fixed one.
    void Enfileira(const QByteArray& Comando, const QList<QByteArray>& Respostas);

    // A reply: Inicio, then blanks with each field placed at its 1-based position of
    // the whole reply, at least Tamanho characters (the register and table replies are
    // longer than their last field), and "}".
    static QByteArray Texto(const QByteArray& Inicio, const QList<QPair<int, QByteArray>>& Campos,
                            int Tamanho = 128);

    // The command texts received (without ESC "." and "}"), in order.
    QList<QByteArray> Comandos() const;
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Comando);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    int fsSequencia = 0;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QList<QByteArray>> fsFilas;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

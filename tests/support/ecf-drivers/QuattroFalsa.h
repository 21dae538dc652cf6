#pragma once

// A fake Quattro fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device. It takes packets ESC "." command "}" and answers the text
// given for the command (the longest matching prefix; one-time replies first, an empty
// one-time reply is silence), else ".+0000}" (for "23": printing finished). The version
// command "5604" answers ".+04" + the version given + "}".

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TQuattroFalsa {
public:
    TRespondedorFalso Respondedor();

    // The whole reply (with its "}") to the commands beginning with Comando.
    void Resposta(const QByteArray& Comando, const QByteArray& Texto);
    // A reply given once, before any other reply to Comando; several queue in order.
    void RespostaUmaVez(const QByteArray& Comando, const QByteArray& Texto);
    // The commands received (between ESC "." and "}"), in order.
    QList<QByteArray> Comandos() const;
    // The raw bytes received.
    QByteArray Recebido() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QByteArray fsRecebido;
    QHash<QByteArray, QByteArray> fsRespostas{{"5604", ".+04Q1.00}"}};
    QHash<QByteArray, QList<QByteArray>> fsUmaVez;
    QList<QByteArray> fsComandos;
};

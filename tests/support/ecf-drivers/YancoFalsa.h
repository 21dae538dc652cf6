#pragma once

// A fake Yanco fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device. It takes frames STX + 4-digit sequence + command + ETX + two
// sum bytes, acknowledges each with 14h (or with the bytes queued by Confirmacao; a byte
// other than 14h, or none, brings no reply) and answers STX + the same sequence + "00" +
// data + ETX + the reply's sum. The data is the text given for the command (the longest
// matching prefix; one-time replies first), the echoed text for "1F", else "00".

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TYancoFalsa {
public:
    TRespondedorFalso Respondedor();

    void Resposta(const QByteArray& Comando, const QByteArray& Dados);
    void RespostaUmaVez(const QByteArray& Comando, const QByteArray& Dados);
    // The next frames are acknowledged with these bytes in order (-1: nothing at all).
    void Confirmacao(const QList<int>& Bytes);
    // The next reply carries this sequence number instead of the frame's.
    void SequenciaErrada(const QByteArray& Sequencia);

    // The commands received (between the sequence number and ETX), in order.
    QList<QByteArray> Comandos() const;
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QList<QByteArray>> fsUmaVez;
    QList<int> fsConfirmacoes;
    QByteArray fsSequenciaErrada;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

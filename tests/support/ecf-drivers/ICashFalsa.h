#pragma once

// A fake ICash fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device. It takes frames STX command ETX + two sum bytes and accepts
// each with ACK (06h), or with the bytes queued by Aceite (a byte other than 06h, or none,
// brings no reply). A command with data given answers ST1 ST2 STX "00" data ETX + sum (a
// register "67" + nnn answers its value); a serial reading answers STX "0000" data FF ST1 ST2; any
// other command answers only ST1 ST2. Bytes the driver sends outside frames (its ACK or
// NAK of a reply) are kept; a NAK brings the last reply again with its right sum.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TICashFalsa {
public:
    TRespondedorFalso Respondedor();

    void Resposta(const QByteArray& Comando, const QByteArray& Dados);
    void Registro(int Numero, const QByteArray& Dados);
    // The answer of a serial reading: STX "0000" Dados FF ST1 ST2.
    void RespostaSerial(const QByteArray& Comando, const QByteArray& Dados);
    // The status bytes of the replies from now on.
    void Status(char ST1, char ST2);
    // The next frames are accepted with these bytes in order (-1: nothing).
    void Aceite(const QList<int>& Bytes);
    // The next reply goes with a wrong sum.
    void SomaErradaUmaVez();

    QList<QByteArray> Comandos() const;
    QList<QByteArray> Quadros() const;
    // The bytes the driver sent outside frames, in order.
    QByteArray Confirmacoes() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QByteArray> fsSeriais;
    QList<int> fsAceites;
    char fsST1 = '0';
    char fsST2 = ' ';
    bool fsSomaErrada = false;
    QByteArray fsUltimaResposta;
    QByteArray fsConfirmacoes;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

#pragma once

// A fake NCR 7167/7197 fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device:
//
//   TNCRFalsa impressora;
//   impressora.Resposta(63, "0");                  // not in technical intervention
//   serial.Responde(impressora.Respondedor());
//
// SYN is answered SYN and the sequence number set; a packet SOH seq cmd len params sum is
// acknowledged (ACK, or the bytes queued by Acks); ENQ gets the queued raw replies first,
// then the reply of the last packet: SOH seq cmd length (2 bytes, low first) data sum, with
// the data given for the command number (and its first parameter), or CAN with an error.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <mutex>

class TNCRFalsa {
public:
    struct TComando {
        int Cmd = 0;
        int Seq = 0;
        QStringList Params;
    };

    TRespondedorFalso Respondedor();

    // The reply data of a command number (with Param1: only when its first parameter is that).
    void Resposta(int Cmd, const QByteArray& Dados);
    void Resposta(int Cmd, const QByteArray& Param1, const QByteArray& Dados);
    // Replies of a command number taken one per command, in order, before its other replies.
    void RespostasEmOrdem(int Cmd, const QList<QByteArray>& Dados);
    // A negative reply (CAN, group, number) to a command number.
    void Erro(int Cmd, int Grupo, int Numero);
    // Back to the positive replies of every command number.
    void SemErros();
    // The acknowledgement of the next packets, one per packet (-1: silence); then ACK.
    void Acks(const QList<int>& Bytes);
    // Raw replies to the next ENQs, before the packet's own reply.
    void RespostasEnq(const QList<QByteArray>& Respostas);
    // The sequence number the printer answers SYN with.
    void SeqSincronismo(int Seq);
    // A positive reply frame.
    static QByteArray Quadro(int Seq, int Cmd, const QByteArray& Dados);

    QList<QByteArray> Pacotes() const;
    QList<TComando> Comandos() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray RespostaAtual();

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsRespostas;  // "cmd" or "cmd|param1"
    QHash<int, QByteArray> fsErros;
    QHash<int, QList<QByteArray>> fsEmOrdem;
    QList<int> fsAcks;
    QList<QByteArray> fsRespostasEnq;
    int fsSeqSincronismo = 0;
    TComando fsUltimo;
    bool fsRespondido = false;  // the last packet took its reply from the ordered ones
    QByteArray fsDadosEmOrdem;
    QList<QByteArray> fsPacotes;
    QList<TComando> fsComandos;
};

#pragma once

// A fake DataRegis fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device. It takes frames FE + sequence + command letter + length
// + parameters + sum (lone EOT bytes between frames ask for the next reply block). A
// command with data set by Resposta is answered 08 + its blocks (FE, the sequence, 00h,
// the command letter, data, a check byte, SUB on the last one, CR; each further block
// after an EOT); the status request "R" with the status data (default "LSSNSK": free,
// paper, drawer closed, status "K"); any other command with a lone ACK (06 0D).

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TDataRegisFalsa {
public:
    TRespondedorFalso Respondedor();

    // The data answered to a command (the longest matching prefix), in one block or several.
    void Resposta(const QByteArray& Comando, const QByteArray& Dados);
    void RespostaBlocos(const QByteArray& Comando, const QList<QByteArray>& Blocos);
    // The bytes answered as they are (one time).
    void RespostaBruta(const QByteArray& Comando, const QByteArray& Bytes);
    // The data of the reply to "R"; StatusUmaVez ones are used first, one per request.
    void Status(const QByteArray& Dados);
    void StatusUmaVez(const QList<QByteArray>& Dados);

    // The commands (letter + parameters) and raw frames received, in order; the EOTs counted.
    QList<QByteArray> Comandos() const;
    QList<QByteArray> Quadros() const;
    int EOTs() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QList<QByteArray> Blocos(char Sequencia, char Letra, const QList<QByteArray>& Dados) const;

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QList<QByteArray>> fsRespostas;
    QHash<QByteArray, QByteArray> fsBrutas;
    QByteArray fsStatus = "LSSNSK";
    QList<QByteArray> fsStatusUmaVez;
    QList<QByteArray> fsPendentes;  // blocks waiting for an EOT
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
    int fsEOTs = 0;
};

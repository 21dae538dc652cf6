#pragma once

// A fake Urano fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device:
//
//   TUranoFalsa impressora;
//   impressora.Registro(97, "01.00");              // firmware version
//   serial.Responde(impressora.Respondedor());
//
// It takes frames ESC "f" + command, the command ending with "XXXXX", and answers with
// the bytes given for the command (the longest matching prefix; one-time replies first;
// empty: silence), else "!" + the register's value filled with blanks to 21 for
// "24nnXXXXX", else the state byte for "23XXXXX", else "!".

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TUranoFalsa {
public:
    TRespondedorFalso Respondedor();

    // The whole reply (status byte and data) to the commands beginning with Comando.
    void Resposta(const QByteArray& Comando, const QByteArray& Bytes);
    // A reply given once, before any other reply to Comando; several queue in order.
    void RespostaUmaVez(const QByteArray& Comando, const QByteArray& Bytes);
    // Register n ("24" + two digits + "XXXXX").
    void Registro(int Numero, const QByteArray& Valor);
    // The raw answer to "23XXXXX" (default "v": idle).
    void Estado(char Byte);
    // Replies sent one byte at a time with Ms between two bytes (0: at once).
    void IntervaloByte(int Ms);

    // The commands received (after ESC "f"), in order.
    QList<QByteArray> Comandos() const;
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd, bool& Silencio);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QList<QByteArray>> fsUmaVez;
    QHash<int, QByteArray> fsRegistros;
    char fsEstado = 'v';
    int fsIntervaloByte = 0;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

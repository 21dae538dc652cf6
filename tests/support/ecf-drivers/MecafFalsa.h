#pragma once

// A fake Mecaf fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device:
//
//   TMecafFalsa impressora;
//   impressora.Registro(47, "201");                // firmware version
//   serial.Responde(impressora.Respondedor());
//
// It takes frames STX ESC "$" command ETX and answers STX reply ETX. A reply is the text
// given for the command (the longest matching prefix; one-time replies first), else a
// register of the bank for "34Mnn" ("+0000" + the register's value), else the status
// bytes for "32", else "+000000". The reply's characters 6 and 7 are the printer's code.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TMecafFalsa {
public:
    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    // The whole reply (between STX and ETX) to the commands beginning with Comando.
    void Resposta(const QByteArray& Comando, const QByteArray& Texto);
    // A reply given once, before any other reply to Comando; several queue in order.
    void RespostaUmaVez(const QByteArray& Comando, const QByteArray& Texto);
    // Register n ("34M" + two digits) answers "+0000" + Valor.
    void Registro(int Numero, const QByteArray& Valor);
    // The status command "32": the bytes A, D, B and C in hexadecimal at 6, 10, 12 and 14.
    void Status(int A, int D, int B, int C);
    // A refusal with the printer's code: "-0000" + the code in two digits.
    static QByteArray Erro(int Codigo);

    // The commands received (between ESC "$" and ETX), in order.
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
    QHash<int, QByteArray> fsRegistros;
    QByteArray fsStatus = "+00000000000000";
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

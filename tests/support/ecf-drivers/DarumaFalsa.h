#pragma once

// A fake Daruma fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device:
//
//   TDarumaFalsa impressora;                      // an MFD printer
//   impressora.Registro(82, "010053");
//   serial.Responde(impressora.Respondedor());
//
// It takes FS frames (command, XOR of its bytes, a NUL after a check byte of 1Bh, 1Ch or
// 1Dh), GS 06h with its check byte, and ESC and GS frames ended by CR. Replies begin with
// ':' and end with CR (added by the fake): an FS "R" C8h register read echoes ':' C8h and
// the number, then the register's value; other FS commands answer error (2), extended
// error (3) and warning (2) fields, zeros by default; ESC and GS commands answer what the
// test set, by default ':' and zeros. The FS-2000 and the older ESC printers stay silent
// to FS frames and answer ESC C3h with their identification.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>
#include <thread>
#include <vector>

enum TDialetoDaruma { ddMFD, ddFS2000, ddESC };

class TDarumaFalsa {
public:
    ~TDarumaFalsa();
    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    void Dialeto(TDialetoDaruma Valor);
    // The value of a register (MFD).
    void Registro(int Numero, const QByteArray& Valor);
    // The reply (without its CR) to a command, matched as the longest prefix of the
    // command received (without its check byte or CR).
    void Resposta(const QByteArray& Comando, const QByteArray& Resposta);
    // Replies used one per command before the one set by Resposta.
    void Respostas(const QByteArray& Comando, const QList<QByteArray>& Respostas);
    // Silence; the test clock then jumps a minute ahead shortly after, so that the
    // driver's reply wait ends.
    void Mudo(bool Valor);

    // The frames and the commands (without check byte or CR) received, in order.
    QList<QByteArray> Quadros() const;
    QList<QByteArray> Comandos() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd, bool FS);
    QList<TEnvioFalso> Silencio();

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    TDialetoDaruma fsDialeto = ddMFD;
    bool fsMudo = false;
    QHash<int, QByteArray> fsRegistros;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QList<QByteArray>> fsFilas;
    QList<QByteArray> fsQuadros;
    QList<QByteArray> fsComandos;
    std::vector<std::thread> fsRelogio;
};

#pragma once

// A fake Schalter fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device:
//
//   TSchalterFalsa impressora;
//   impressora.Dados("\xE4", 31, "3.10");           // firmware version in the E4h block
//   serial.Responde(impressora.Respondedor());
//
// It takes frames ESC "f" command check (one at a time: a frame is whole once the bytes
// received sum to a multiple of 256) and text lines ESC "n" text CR. A command is answered, by the longest
// matching prefix, with a one-time status byte, a status byte, a text ended by EOT, or
// the data block of its command byte (ESC "f", the command byte, the block's bytes,
// check; blanks where nothing was written) at the printer's size for that command; any
// other command with the status 00h.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TSchalterFalsa {
public:
    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    // Writes Texto at the 1-based position Pos (3 or more) of the block answered to the
    // commands beginning with Comando.
    void Dados(const QByteArray& Comando, int Pos, const QByteArray& Texto);
    // The status byte answered to the commands beginning with Comando.
    void Status(const QByteArray& Comando, int Byte);
    // A status byte answered once, before anything else, to Comando; several queue in order.
    void StatusUmaVez(const QByteArray& Comando, int Byte);
    // A text, ended by EOT, answered to the commands beginning with Comando.
    void Texto(const QByteArray& Comando, const QByteArray& Texto);
    // The state letter of the status block (DFh).
    void Estado(char Letra) { Dados("\xDF", 6, QByteArray(1, Letra)); }
    // The data block of a command byte with Conteudo from position 3 on, at Tamanho bytes.
    static QByteArray Bloco(const QByteArray& Conteudo, int Tamanho);
    // The printer's block size of a command byte; 0 for commands answered by a status.
    static int TamanhoBloco(char Comando);

    // The commands received (between ESC "f" and the check; "n" and the text for lines), in order.
    QList<QByteArray> Comandos() const;
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QByteArray Atende(const QByteArray& Cmd);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsBlocos;  // bytes from position 3 of each block
    QHash<QByteArray, int> fsStatus;
    QHash<QByteArray, QList<int>> fsUmaVez;
    QHash<QByteArray, QByteArray> fsTextos;
    QList<QByteArray> fsComandos;
};

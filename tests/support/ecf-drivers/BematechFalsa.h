#pragma once

// A fake Bematech fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device or of the in-process test port:
//
//   TBematechFalsa impressora;
//   impressora.RegistroBCD(27, "140324");             // movement date
//   serial.Responde(impressora.Respondedor());
//
// It takes frames STX, length (2 bytes LE), command, sum (2 bytes LE), checks length and
// sum (a bad frame gets NAK), acknowledges (ACK, or the bytes queued by Acks: NAK, 0,
// silence), then replies in the protocol of the frame's prefix: ESC (1Bh) with ST1 ST2,
// FS (1Ch) with ST1 ST2 and ST3 (2 bytes LE). Fixed-length replies are data then status;
// variable ones (commands marked so) are status, data and ETX. Information registers
// ("#" + number) answer from the register bank, padded with zeros (or cut) to the
// printer's size of each register; other commands answer the data set for them (none
// by default), padded or cut likewise to the size of the commands with fixed replies.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

class TBematechFalsa {
public:
    // The hook to hand to SerialFalsa::Responde or TPortaInternaTeste::Responde; the
    // printer must outlive the device.
    TRespondedorFalso Respondedor();

    // ---- behaviour
    // Whether frames of the FS protocol are acknowledged (false: each gets NAK).
    void AceitaFS(bool Valor);
    // The acknowledgement of the next frames, one per frame: a byte, or -1 for silence
    // (no acknowledgement, no reply). After the queue, frames get ACK (06h).
    void Acks(const QList<int>& Bytes);
    // Replies go out in pieces of Tamanho bytes, IntervaloMs apart (0: whole).
    void EmPartes(int Tamanho, int IntervaloMs);

    // ---- data
    // The register's raw bytes.
    void Registro(int Numero, const QByteArray& Bytes);
    // The register as packed BCD of decimal digits (two per byte, high nibble first).
    void RegistroBCD(int Numero, const QString& Digitos);
    // The data a command (the bytes after the protocol prefix, matched as the longest
    // prefix of the received command) replies with; Variavel: a reply ending in ETX.
    void Resposta(const QByteArray& Comando, const QByteArray& Dados, bool Variavel = false);
    // Status bytes of every reply, unless a command has its own.
    void Status(int ST1, int ST2, int ST3 = 0);
    // Status bytes of the replies to one command (matched as Resposta): with error bits
    // set, the printer refuses that command.
    void StatusDe(const QByteArray& Comando, int ST1, int ST2, int ST3 = 0);
    // Packed BCD of digits.
    static QByteArray BCD(const QString& Digitos);

    // ---- what came
    // The commands received, each with its protocol prefix, in order.
    QList<QByteArray> Comandos() const;
    // The last command received whose bytes after the protocol prefix begin with Inicio,
    // without the prefix; empty when none came.
    QByteArray Ultimo(const QByteArray& Inicio) const;
    // A command cut into fields of the given widths, in order (-1: up to the next NUL,
    // which is dropped); what is left after the last width is the last field.
    static QList<QByteArray> Campos(const QByteArray& Comando, const QList<int>& Larguras);
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    void LimpaRecebido();

private:
    struct TStatus {
        int ST1 = 0, ST2 = 0, ST3 = 0;
    };
    struct TResposta {
        QByteArray Dados;
        bool Variavel = false;
    };
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QList<TEnvioFalso> Atende(const QByteArray& D);
    QList<TEnvioFalso> Partes(const QByteArray& Bytes) const;

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    bool fsAceitaFS = true;
    QList<int> fsAcks;
    int fsTamanhoParte = 0;
    int fsIntervaloParte = 0;
    QHash<int, QByteArray> fsRegistros;
    QHash<QByteArray, TResposta> fsRespostas;
    TStatus fsStatus;
    QHash<QByteArray, TStatus> fsStatusDe;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

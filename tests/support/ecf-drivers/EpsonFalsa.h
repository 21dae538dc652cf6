#pragma once

// A fake Epson fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device:
//
//   TEpsonFalsa impressora;
//   impressora.Responde("0905/0000", {"48"});             // the columns
//   impressora.Erro("0A02/0000", "0101");                  // a refusal
//   serial.Responde(impressora.Respondedor());
//
// It takes frames STX seq code FS ext {FS param} ETX sum, checks the 4 hexadecimal check
// digits (a wrong sum is answered with NAK), unescapes the fields and answers ACK followed
// by the reply set for the command text "CCCC/EEEE|param|..." (queued replies first, then
// the exact text, then the longest key that is the text up to a "|"; otherwise return
// code 0000 and no data). One-shot behaviours change how the next reply goes out.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <mutex>

class TEpsonFalsa {
public:
    struct TResposta {
        QList<QByteArray> Campos;  // data fields, unescaped
        QByteArray Retorno = "0000";  // 4 hexadecimal digits
        int StatusPrinter = 0;
        int StatusFiscal = 0xC000;
        int AtrasoMs = 0;  // the whole answer (ACK included) sent this late
    };

    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    void Responde(const QByteArray& Comando, const TResposta& Resposta);
    void Responde(const QByteArray& Comando, const QList<QByteArray>& Campos);
    void Erro(const QByteArray& Comando, const QByteArray& Retorno);
    // Replies to the next commands matching Comando, one each, before the fixed one.
    void Enfileira(const QByteArray& Comando, const QList<TResposta>& Respostas);

    // One-shot behaviours of the next command.
    void ProximaSemACK();          // the reply starts at once with STX
    void ProximaComVivo();         // STX 80h ETX "0085" before the reply
    void ProximaSequenciaVelha();  // first a reply of another sequence; the right one after its ACK
    void ProximaSomaErrada(bool Minusculas);  // the sum wrong (or in lower case); the right reply after the NAK
    void ProximaNAK();             // NAK to the frame

    // Answers only while Velocidade() gives Baud (silence otherwise).
    void SomenteVelocidade(std::function<int()> Velocidade, int Baud);

    // The command texts received ("0905/0000", "0902/0001|5"), in order.
    QList<QByteArray> Comandos() const;
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    // ACK and NAK bytes the driver sent.
    int Acks() const;
    int Naks() const;
    void LimpaRecebido();

    // A reply frame.
    static QByteArray Quadro(quint8 Seq, const TResposta& Resposta, bool SomaMinuscula = false);

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QList<TEnvioFalso> Atende(const QByteArray& Quadro);
    TResposta RespostaDe(const QByteArray& Comando);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, TResposta> fsRespostas;
    QHash<QByteArray, QList<TResposta>> fsFilas;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
    QList<QByteArray> fsAposACK;  // frames sent once the driver acknowledges
    QByteArray fsAposNAK;         // the frame sent again after a NAK
    int fsAcks = 0;
    int fsNaks = 0;
    bool fsSemACK = false;
    bool fsVivo = false;
    bool fsVelha = false;
    int fsSomaErrada = 0;  // 1 wrong, 2 lower case
    bool fsNAK = false;
    std::function<int()> fsVelocidade;
    int fsBaud = 0;
};

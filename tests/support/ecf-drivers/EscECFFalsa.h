#pragma once

// A fake ESC/ECF fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device:
//
//   TEscECFFalsa impressora;
//   impressora.Identificacao("EPSON", "TM-T81");            // register 15
//   impressora.Responde("26|5|0|", {"01", "T", "1800", "0"}); // a register
//   impressora.Erro("26|5|0|", 2, 1);                        // a refusal
//   serial.Responde(impressora.Respondedor());
//
// It answers SYN with SYN + a sequence byte, takes frames SOH SEQ CMD EXT LEN params CHK
// (a wrong CHK gets a NAK status block, category 15 reason 2), acknowledges with ACK and
// then answers each ENQ n with a busy DC1 status block (as many as the reply asks) or with
// reply block n (bit 0 of the first RET byte set on the last one). Replies are chosen by
// the command text CMD + "|" + the parameter area ("26|15|0|"): queued ones first, then
// the longest key that is a prefix of it; otherwise an empty reply without error.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TEscECFFalsa {
public:
    struct TResposta {
        QList<QByteArray> Campos;  // BRS fields, each sent followed by "|"
        quint8 CAT = 0;
        quint8 Motivo = 0;  // the first RET byte of an error
        quint8 SPR = 0;
        quint8 Fabricante = 0;
        int Blocos = 1;    // the fields spread over this many blocks
        int Ocupado = 0;   // DC1 blocks before the reply
    };

    TEscECFFalsa();

    // The hook to hand to SerialFalsa::Responde; the printer must outlive the device.
    TRespondedorFalso Respondedor();

    void Responde(const QByteArray& Comando, const TResposta& Resposta);
    void Responde(const QByteArray& Comando, const QList<QByteArray>& Campos);
    void Erro(const QByteArray& Comando, quint8 CAT, quint8 Motivo, quint8 SPR = 0, quint8 Fabricante = 0);
    // Replies to the next frames matching Comando, one each, before the fixed one.
    void Enfileira(const QByteArray& Comando, const QList<TResposta>& Respostas);
    // Register 15: maker, model, printer number, firmware and the price and quantity
    // decimals (20 fields).
    void Identificacao(const QByteArray& Marca, const QByteArray& Modelo = "MODELO", const QByteArray& NumECF = "1",
                       const QByteArray& Versao = "01.00.00", const QByteArray& DecPreco = "2",
                       const QByteArray& DecQtd = "3");

    // The byte after SYN in the synchronisation answer.
    void SequenciaSYN(quint8 Valor);
    // The next frame is answered with a DC1 status block instead of ACK.
    void ProximaDC1AntesDoACK();
    // The next Vezes status requests are answered with a block of another sequence.
    void ProximasSequenciaErrada(int Vezes);

    // The command texts received ("26|15|0|"), in order (resends included).
    QList<QByteArray> Comandos() const;
    // The raw frames received, in order.
    QList<QByteArray> Quadros() const;
    // Every request as it came: "SYN", "ENQ n" or the command text.
    QList<QByteArray> Eventos() const;
    int DC1Enviados() const;
    void LimpaRecebido();

    // A reply block.
    static QByteArray Bloco(quint8 Seq, quint8 Cmd, quint8 CAT, const QByteArray& RET, const QByteArray& BRS);

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QList<TEnvioFalso> Atende(const QByteArray& Quadro);
    QList<TEnvioFalso> Status(int Numero);
    TResposta RespostaDe(const QByteArray& Comando);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, TResposta> fsRespostas;
    QHash<QByteArray, QList<TResposta>> fsFilas;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
    QList<QByteArray> fsEventos;
    quint8 fsSeqSYN = 0;
    bool fsDC1AntesDoACK = false;
    int fsSequenciaErrada = 0;
    int fsDC1Enviados = 0;
    // The reply being fetched.
    quint8 fsSeq = 0;
    quint8 fsCmd = 0;
    TResposta fsAtual;
    QList<QByteArray> fsBlocos;
    int fsOcupado = 0;
};

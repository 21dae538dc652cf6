#pragma once

// A fake Sweda STX fiscal printer for the driver's tests, played through the responder
// hook of the fake serial device. It takes frames STX seq text ETX sum, checks the sum
// (a bad one is refused with NAK), accepts with ACK (or the bytes queued by Aceite) and
// answers with one or more blocks STX seq task type code data ETX sum, sending each next
// block only after the driver's ACK of the previous one and sending a block again on
// NAK. Plain "34" answers the state letters and status bytes; "34|" + name answers the
// register bank; other commands answer the longest prefix given by Resposta, else a
// plain "+0000". Blocks queued by Blocos for a command replace that answer once. The
// closing "07", unless scripted, brings the state letters back to "AA" (no document
// open).

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

// One block of a scripted answer.
struct TBlocoSTX {
    char Tipo = '+';          // '+', '-', '!', '>'
    QByteArray Corpo;         // after the type: the four-digit code and the data
    int SeqDesloca = 0;       // added to the sequence of the frame answered
    int SomasErradas = 0;     // times the block goes with a wrong check byte
    QByteArray Antes;         // bytes sent before the block's STX
    bool PartidoAntesDaSoma = false;  // the check byte comes 300 ms after the rest

    static TBlocoSTX Final(int Codigo, const QByteArray& Dados = QByteArray());
    static TBlocoSTX Erro(int Codigo);
    static TBlocoSTX Evento(int Codigo, const QByteArray& Dados = QByteArray());
    static TBlocoSTX DadosBloco(const QByteArray& Dados);  // '>' block, data from position 7
};

class TSwedaSTXFalsa {
public:
    TRespondedorFalso Respondedor();

    // The final answer of the commands beginning with Comando: "+0000" + Dados.
    void Resposta(const QByteArray& Comando, const QByteArray& Dados);
    // The content of register Nome ("A4", "I1" ...).
    void Registro(const QByteArray& Nome, const QByteArray& Conteudo);
    // The next command beginning with Comando is answered with these blocks.
    void Blocos(const QByteArray& Comando, const QList<TBlocoSTX>& Lista);
    // The state letters and status bytes of the plain "34" answer from now on.
    void Status(char Letra1, char Letra2, quint8 Byte1 = 0, quint8 Byte2 = 0);
    // The next frames are accepted with these bytes in order (-1: nothing).
    void Aceite(const QList<int>& Bytes);
    // Register contents go compressed: runs of four or more equal bytes as byte ESC count.
    void Comprime(bool Valor);
    // A block with the sum computed as the driver does (STX through ETX, modulo 256).
    static QByteArray MontaBloco(quint8 Seq, const QByteArray& Tarefa, char Tipo, const QByteArray& Corpo);

    QList<QByteArray> Comandos() const;
    QList<QByteArray> Quadros() const;
    // The bytes the driver sent outside frames (its ACK and NAK of blocks), in order,
    // once the block last sent was answered (at most a second's wait).
    QByteArray Confirmacoes() const;
    // Forgets what came, once the block last sent was answered (as above).
    void LimpaRecebido();

private:
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);
    QList<TBlocoSTX> Atende(const QByteArray& Cmd);
    TEnvioFalso EnviaAtual(QList<TEnvioFalso>& Envios);
    void EsperaConfirmacao() const;

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, QByteArray> fsRespostas;
    QHash<QByteArray, QByteArray> fsRegistros;
    QHash<QByteArray, QList<QList<TBlocoSTX>>> fsBlocos;
    QList<int> fsAceites;
    char fsLetra1 = 'A';
    char fsLetra2 = 'A';
    quint8 fsByte1 = 0;
    quint8 fsByte2 = 0;
    bool fsComprime = false;

    // the answer in progress
    quint8 fsSeq = 0;
    QByteArray fsTarefa;
    QList<TBlocoSTX> fsPendentes;
    TBlocoSTX fsAtual;
    bool fsEsperaConfirmacao = false;

    QByteArray fsConfirmacoes;
    QList<QByteArray> fsComandos;
    QList<QByteArray> fsQuadros;
};

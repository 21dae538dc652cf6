#pragma once

#include <QByteArray>
#include <QString>

// Connects a TCP socket (non-blocking, TCP_NODELAY) to Host:Porta within TimeOutMs:
// its descriptor, or -1 with Erro the errno of the failure, or Erro -1 and Descricao
// the resolver's text when the name does not resolve.
int ConectaTCP(const QString& Host, const QString& Porta, int TimeOutMs, int& Erro, QString& Descricao);

// A blocking TCP client for services on the network. Every call answers an error code
// in the numbering of Windows sockets, which the payment clients compare:
// 0 done, 10054 reset by the peer, 10057 not connected, 10060 time-out,
// 10061 refused, 11001 host not found, others for the remaining failures.
class TSocketTCP {
public:
    static constexpr int ErroReset = 10054;
    static constexpr int ErroNaoConectado = 10057;
    static constexpr int ErroTimeOut = 10060;
    static constexpr int ErroRecusado = 10061;
    static constexpr int ErroHostNaoEncontrado = 11001;
    // A frame longer than the cap (WSAEMSGSIZE).
    static constexpr int ErroQuadroGrande = 10040;
    // Default cap of one received frame.
    static constexpr qsizetype MaximoQuadroPadrao = 1024 * 1024;

    TSocketTCP() = default;
    ~TSocketTCP();
    TSocketTCP(const TSocketTCP&) = delete;
    TSocketTCP& operator=(const TSocketTCP&) = delete;

    // Connects within TimeOutMs.
    int Conecta(const QString& Endereco, const QString& Porta, int TimeOutMs);
    // Closes (nothing when closed); the last error is then 0.
    int Fecha();
    bool Conectado() const { return fsFd >= 0; }
    // Sends every byte; a peer that already hung up gives 10054.
    int Envia(const QByteArray& Bytes, int TimeOutMs);
    // Receives up to and including Terminador within TimeOutMs into Texto (without the
    // terminator); bytes after it are kept for the next call. A time-out keeps what came.
    // More than MaximoQuadro bytes without the terminator give 10040 and close the
    // connection: the stream cannot be resynchronised after a cut frame.
    int Recebe(const QByteArray& Terminador, int TimeOutMs, QByteArray& Texto);

    qsizetype MaximoQuadro() const { return fsMaximoQuadro; }
    void SetMaximoQuadro(qsizetype Valor) { fsMaximoQuadro = Valor < 1 ? 1 : Valor; }

    int UltimoErro() const { return fsUltimoErro; }
    QString DescricaoErro() const { return fsDescricao; }

private:
    int Erro(int Codigo, const QString& Descricao);
    int ErroSistema(int Errno);

    int fsFd = -1;
    QByteArray fsPendente;
    // Bytes of fsPendente already searched for the terminator (no need to search them again).
    qsizetype fsProcurado = 0;
    qsizetype fsMaximoQuadro = MaximoQuadroPadrao;
    int fsUltimoErro = 0;
    QString fsDescricao;
};

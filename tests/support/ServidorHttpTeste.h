#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A loopback HTTP server (127.0.0.1, a free port) on a thread of its own, for
// download tests: answers each GET by its path from what the test put in (404 for
// anything else), one request a connection, records every request line's path, and
// stops after MaximoRequisicoes requests or when destroyed.
//
//   ServidorHttpTeste servidor;
//   servidor.Serve("/Instalador/atuPDV.txt", "20/03/2024|...");
//   ... download from servidor.Endereco() + "/Instalador/atuPDV.txt" ...
//   EXPECT_EQ(servidor.Requisicoes(), QList<QByteArray>{"/Instalador/atuPDV.txt"});
//
// In TLS mode (the web-service tests) it presents a certificate, asks for a
// client certificate of a trusted authority (switchable), accepts POST to any
// path with the answer set by Responde, and records each request whole.
class ServidorHttpTeste {
public:
    struct TTls {
        QString ArquivoCertificado;  // PEM of the server's certificate
        QString ArquivoChave;        // PEM of its key
        QString ArquivoCA;           // PEM of the authority the clients' certificates must chain to
        bool ExigeCertificadoCliente = true;
        int VersaoTLS = 0;  // OpenSSL's version number (TLS1_2_VERSION ...) to pin; 0: any
    };
    struct TRequisicao {
        QByteArray Metodo;
        QByteArray Caminho;
        QList<QByteArray> Cabecalhos;  // the header lines as received
        QByteArray Corpo;
        QString SujeitoCliente;  // the client certificate's subject, when one came
    };

    explicit ServidorHttpTeste(int MaximoRequisicoes = 20);
    explicit ServidorHttpTeste(const TTls& Tls, int MaximoRequisicoes = 20);
    ~ServidorHttpTeste();
    ServidorHttpTeste(const ServidorHttpTeste&) = delete;
    ServidorHttpTeste& operator=(const ServidorHttpTeste&) = delete;

    // Caminho is answered 200 with Corpo.
    void Serve(const QByteArray& Caminho, const QByteArray& Corpo);
    // Caminho is answered 200 with a Content-Length Faltando bytes longer than Corpo;
    // only Corpo is sent, then the connection closes.
    void ServeIncompleto(const QByteArray& Caminho, const QByteArray& Corpo, int Faltando);
    // Every POST is answered with Status and Corpo; the next one only after
    // AtrasoMs milliseconds (or when its client gives up first). With Goteja the
    // delayed answer's head goes at once, then a blank every 100 ms, and the
    // connection closes short of the promised length when the delay is over.
    void Responde(int Status, const QByteArray& Corpo, int AtrasoMs = 0, bool Goteja = false);

    // With Sim, every POST is answered 200 with a body that never ends (no length; blocks
    // follow until the client closes the connection).
    void RespondeSemFim(bool Sim = true);

    // Every POST is answered 200 with what Respondedor gives for the request
    // (called on the server's thread, one request at a time); an empty one
    // gives the answer of Responde back, SemResposta() none: the connection closes.
    using TRespondedor = std::function<QByteArray(const TRequisicao&)>;
    void RespondeCom(TRespondedor Respondedor);
    // What a Respondedor gives for a request left without an answer.
    static QByteArray SemResposta();

    // "http://127.0.0.1:<port>" ("https://..." in TLS mode)
    QString Endereco() const;
    quint16 Porta() const { return FPorta; }
    // Paths of the requests received so far, in order.
    QList<QByteArray> Requisicoes() const;
    // The requests received whole so far, in order.
    QList<TRequisicao> RequisicoesCompletas() const;
    // Connections whose TLS handshake failed.
    int FalhasTLS() const;

private:
    struct TResposta {
        QByteArray Corpo;
        int Faltando = 0;
    };
    class TConexao;
    void Inicia();
    void Laco();
    void Atende(TConexao& Conexao);

    mutable std::mutex FTrava;
    QMap<QByteArray, TResposta> FRespostas;
    QList<QByteArray> FRequisicoes;
    QList<TRequisicao> FCompletas;
    int FStatusPost = 200;
    QByteArray FCorpoPost;
    TRespondedor FRespondedor;
    int FAtrasoPost = 0;
    bool FGoteja = false;
    bool FSemFim = false;
    int FFalhasTLS = 0;
    int FMaximo;
    int FEscuta = -1;
    quint16 FPorta = 0;
    void* FContextoTLS = nullptr;  // SSL_CTX
    std::atomic<bool> FParar{false};
    std::thread FThread;
};

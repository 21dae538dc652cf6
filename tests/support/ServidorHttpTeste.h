#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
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
class ServidorHttpTeste {
public:
    explicit ServidorHttpTeste(int MaximoRequisicoes = 20);
    ~ServidorHttpTeste();
    ServidorHttpTeste(const ServidorHttpTeste&) = delete;
    ServidorHttpTeste& operator=(const ServidorHttpTeste&) = delete;

    // Caminho is answered 200 with Corpo.
    void Serve(const QByteArray& Caminho, const QByteArray& Corpo);
    // Caminho is answered 200 with a Content-Length Faltando bytes longer than Corpo;
    // only Corpo is sent, then the connection closes.
    void ServeIncompleto(const QByteArray& Caminho, const QByteArray& Corpo, int Faltando);

    // "http://127.0.0.1:<port>"
    QString Endereco() const;
    // Paths of the requests received so far, in order.
    QList<QByteArray> Requisicoes() const;

private:
    struct TResposta {
        QByteArray Corpo;
        int Faltando = 0;
    };
    void Laco();
    void Atende(int Cliente);

    mutable std::mutex FTrava;
    QMap<QByteArray, TResposta> FRespostas;
    QList<QByteArray> FRequisicoes;
    int FMaximo;
    int FEscuta = -1;
    quint16 FPorta = 0;
    std::atomic<bool> FParar{false};
    std::thread FThread;
};

#pragma once

// The state's integrator played by the tests: it looks at the input folder whenever
// the program sleeps (the clock RelogioIntegrador calls it), takes command files and
// writes answers into the output folder, or leaves the commands where they are.

#include "RelogioTeste.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

struct TComandoVisto {
    QString Nome;      // file name, without folder
    QByteArray Bytes;  // its content
    QDateTime Quando;  // first seen
};

class IntegradorFalso {
public:
    IntegradorFalso(const QString& Entrada, const QString& Saida) : FEntrada(Entrada), FSaida(Saida) {}

    // Whether commands are taken (false: the integrator is not running).
    bool Pega = true;
    // How long after a command appears it is taken.
    int AtrasoMs = 0;
    // The answer to a command of a session (empty: none is written).
    std::function<QByteArray(int Sessao, const QByteArray& Comando)> Responde;

    // One look at the folders.
    void Age(const QDateTime& Agora);
    // The session number of a command XML (-1 without one).
    static int SessaoDoComando(const QByteArray& Comando);
    // A usual answer: the status block of the session and Conteudo after it, inside a
    // Resposta group unless EmResposta is false.
    static QByteArray Resposta(int Sessao, const QByteArray& Conteudo, const QByteArray& Codigo = "AP",
                               bool EmResposta = true);

    QList<TComandoVisto> Vistos;
    bool ViuTmp = false;

private:
    QString FEntrada;
    QString FSaida;
};

// The tests' clock, on which every sleep of the program lets the integrator act.
class RelogioIntegrador : public TRelogioTeste {
public:
    std::function<void(const QDateTime&)> AoDormir;
    void Dorme(int Milissegundos) override
    {
        TRelogioTeste::Dorme(Milissegundos);
        if (AoDormir)
            AoDormir(Agora());
    }
};

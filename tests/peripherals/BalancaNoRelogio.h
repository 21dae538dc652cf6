#pragma once

// A scale played inside the process on the test clock, registered as a port name.

#include "RelogioTeste.h"
#include "ZIVoDevice.h"

#include <QList>
#include <deque>

// Answers each request with the next reply of its list (the last one repeats), or, when
// Espontanea, hands a reply to every read as a scale that sends by itself, the clock
// moving PassoMs. It keeps the waits the reads asked for; a read that finds nothing moves
// the clock by its whole wait.
class BalancaNoRelogio : public TZIVoPortaInterna {
public:
    explicit BalancaNoRelogio(const QString& Nome) : fsNome(Nome) { TZIVoDevice::RegistraPortaInterna(Nome, this); }
    ~BalancaNoRelogio() override { TZIVoDevice::RegistraPortaInterna(fsNome, nullptr); }
    void Envia(const QByteArray& Bytes) override
    {
        Recebido += Bytes;
        if (!Espontanea)
            Pendente += Proxima();
    }
    QByteArray Recebe(int EsperaMs) override
    {
        Esperas << EsperaMs;
        if (Espontanea && Pendente.isEmpty() && !Respostas.empty()) {
            RelogioTeste().Avanca(PassoMs);
            return Proxima();
        }
        if (Pendente.isEmpty())
            RelogioTeste().Avanca(EsperaMs);
        QByteArray r;
        r.swap(Pendente);
        return r;
    }
    std::deque<QByteArray> Respostas;
    bool Espontanea = false;
    int PassoMs = 250;
    QByteArray Recebido;
    QByteArray Pendente;
    QList<int> Esperas;

private:
    QByteArray Proxima()
    {
        if (Respostas.empty())
            return QByteArray();
        const QByteArray r = Respostas.front();
        if (Respostas.size() > 1)
            Respostas.pop_front();
        return r;
    }
    QString fsNome;
};

#pragma once

// The Daruma fixture that also notes the driver's time-out at the moment each command
// reaches the fake printer.

#include "ComandosFalsos.h"
#include "DarumaTeste.h"
#include "ErroTeste.h"

#include <mutex>
#include <utility>

class DarumaDocumentos : public ImpressoraDaruma {
protected:
    void SetUp() override
    {
        ImpressoraDaruma::SetUp();
        Serial.Responde([this, responde = Impressora.Respondedor()](const QByteArray& Chegou) {
            QList<TEnvioFalso> envios = responde(Chegou);
            const QList<QByteArray> comandos = Impressora.Comandos();
            std::lock_guard<std::mutex> t(fsTrava);
            if (comandos.size() < fsVistos)
                fsVistos = 0;
            for (; fsVistos < comandos.size(); ++fsVistos)
                fsTempos.append({comandos.at(fsVistos), Driver().TimeOut()});
            return envios;
        });
    }

    // The time-out (seconds) the last command beginning with Prefixo was sent with; -1 when none.
    int TempoDe(const QByteArray& Prefixo)
    {
        std::lock_guard<std::mutex> t(fsTrava);
        for (qsizetype i = fsTempos.size() - 1; i >= 0; --i)
            if (fsTempos.at(i).first.startsWith(Prefixo))
                return fsTempos.at(i).second;
        return -1;
    }

    // Forgets what the printer received.
    void Limpa()
    {
        Impressora.LimpaRecebido();
        std::lock_guard<std::mutex> t(fsTrava);
        fsVistos = 0;
    }

    // The commands Acao sends, leaving out the register reads and the status polls.
    QList<QByteArray> Impressos(const std::function<void()>& Acao)
    {
        Limpa();
        Acao();
        QList<QByteArray> r;
        for (const QByteArray& c : Impressora.Comandos())
            if (!c.startsWith(QByteArray("\x1CR\xC8")) && !c.startsWith(QByteArray("\x1D\x06")))
                r.append(c);
        return r;
    }

    static QByteArray FsF(int Byte) { return QByteArray(1, 0x1C) + 'F' + char(Byte); }
    static QByteArray Esc(int Byte) { return QByteArray(1, 0x1B) + char(Byte); }
    static QByteArray Hex(const QList<QByteArray>& Lista)
    {
        QByteArray r;
        for (const QByteArray& b : Lista)
            r += b.toHex(' ') + " | ";
        return r;
    }

private:
    std::mutex fsTrava;
    qsizetype fsVistos = 0;
    QList<std::pair<QByteArray, int>> fsTempos;
};

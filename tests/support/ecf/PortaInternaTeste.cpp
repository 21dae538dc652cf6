/*
 * Simulates a serial device in memory, registered under its name for the object's life. Sent bytes
 * go to the responder function if there is one, else they are matched against the scripted steps
 * in order. Both ways queue answers with a due time on the test clock, and Recebe moves that clock
 * instead of really waiting.
 */
#include "PortaInternaTeste.h"

#include "RelogioTeste.h"

#include <algorithm>

TPortaInternaTeste::TPortaInternaTeste(const QString& Nome) : fsNome(Nome)
{
    TZIVoDevice::RegistraPortaInterna(fsNome, this);
}

TPortaInternaTeste::~TPortaInternaTeste() { TZIVoDevice::RegistraPortaInterna(fsNome, nullptr); }

TPortaInternaTeste& TPortaInternaTeste::Quando(const QByteArray& Espera, const QByteArray& Resposta, int AtrasoMs,
                                               int IntervaloByteMs)
{
    fsPassos.append({Espera, Resposta, AtrasoMs, IntervaloByteMs, true});
    // Bytes sent before this step was added may already satisfy it; an empty Espera matches as
    // soon as the step is first in line.
    CasaPassos();
    return *this;
}

TPortaInternaTeste& TPortaInternaTeste::QuandoNaoResponde(const QByteArray& Espera)
{
    fsPassos.append({Espera, QByteArray(), 0, 0, false});
    CasaPassos();
    return *this;
}

void TPortaInternaTeste::CasaPassos()
{
    while (!fsPassos.isEmpty()) {
        const Passo p = fsPassos.first();
        const qsizetype pos = p.Espera.isEmpty() ? 0 : fsNaoCasado.indexOf(p.Espera);
        if (pos < 0)
            return;
        // Drops the match and everything before it, so later steps see only what follows.
        // Unmatched bytes stay, which lets a command sent in pieces still match.
        fsNaoCasado.remove(0, pos + p.Espera.size());
        fsPassos.removeFirst();
        if (p.Responde)
            Agenda(p.Resposta, p.AtrasoMs, p.IntervaloByteMs);
    }
}

void TPortaInternaTeste::Agenda(const QByteArray& Bytes, int AtrasoMs, int IntervaloByteMs)
{
    if (Bytes.isEmpty())
        return;
    fsEnvios.append({RelogioTeste().Agora().toMSecsSinceEpoch() + AtrasoMs, Bytes, std::max(0, IntervaloByteMs), 0});
}

qsizetype TPortaInternaTeste::ProximoEnvio() const
{
    qsizetype r = -1;
    for (qsizetype i = 0; i < fsEnvios.size(); ++i)
        if (r < 0 || fsEnvios.at(i).Proximo() < fsEnvios.at(r).Proximo())
            r = i;
    return r;
}

void TPortaInternaTeste::Envia(const QByteArray& Bytes)
{
    // A scripted failure throws before anything is recorded or matched.
    if (fsFalhasEnvio > 0) {
        --fsFalhasEnvio;
        throw EZIVoDeviceErro(QStringLiteral("Erro ao enviar para a porta %1").arg(fsNome));
    }
    fsRecebido += Bytes;
    if (fsRespondedor) {
        for (const TEnvioFalso& e : fsRespondedor(Bytes))
            Agenda(e.Bytes, e.AtrasoMs, e.IntervaloByteMs);
        return;
    }
    fsNaoCasado += Bytes;
    CasaPassos();
}

QByteArray TPortaInternaTeste::Recebe(int EsperaMs)
{
    TRelogioTeste& relogio = RelogioTeste();
    QByteArray r;
    qsizetype i = ProximoEnvio();
    // With nothing queued, EsperaMs + 1 forces the timeout branch below. A negative value means
    // the answer is overdue, and the clock then stays put.
    const qint64 agora = relogio.Agora().toMSecsSinceEpoch();
    // Nothing due yet: the wait ends at the next answer when it comes within it.
    const qint64 falta = i < 0 ? qint64(EsperaMs) + 1 : fsEnvios.at(i).Proximo() - agora;
    if (falta > EsperaMs) {
        relogio.Avanca(EsperaMs);
        ++fsLeiturasVazias;
        return r;
    }
    if (falta > 0)
        relogio.Avanca(falta);
    const qint64 ate = agora + std::max<qint64>(falta, 0);
    // Everything due by now, in order of time: from the first answer due, the bytes that
    // come before the next byte of any other answer.
    for (; i >= 0 && fsEnvios.at(i).Proximo() <= ate; i = ProximoEnvio()) {
        Envio& e = fsEnvios[i];
        qsizetype n = e.Bytes.size() - e.Enviados;
        if (e.IntervaloByteMs > 0) {
            qint64 outro = ate;
            // On equal times the lower index goes first, as in ProximoEnvio, so this answer must
            // stop 1 ms before a lower-indexed one.
            for (qsizetype k = 0; k < fsEnvios.size(); ++k)
                if (k != i)
                    outro = std::min(outro, fsEnvios.at(k).Proximo() - (k < i ? 1 : 0));
            // Next byte at 100, interval 10, limit 135: 35 / 10 + 1 = 4 bytes, at 100, 110, 120
            // and 130. The rest stays queued.
            n = std::min<qint64>(n, std::max<qint64>(1, (outro - e.Proximo()) / e.IntervaloByteMs + 1));
        }
        r += e.Bytes.mid(e.Enviados, n);
        e.Enviados += n;
        if (e.Enviados >= e.Bytes.size())
            fsEnvios.removeAt(i);
    }
    return r;
}

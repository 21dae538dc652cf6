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
    const QDateTime inicio = RelogioTeste().Agora().addMSecs(AtrasoMs);
    QList<Envio> novos;
    if (IntervaloByteMs > 0)
        for (qsizetype i = 0; i < Bytes.size(); ++i)
            novos.append({inicio.addMSecs(qint64(IntervaloByteMs) * i), Bytes.mid(i, 1)});
    else
        novos.append({inicio, Bytes});
    for (const Envio& e : novos) {
        auto pos = std::upper_bound(fsEnvios.begin(), fsEnvios.end(), e.Quando,
                                    [](const QDateTime& t, const Envio& x) { return t < x.Quando; });
        fsEnvios.insert(pos, e);
    }
}

void TPortaInternaTeste::Envia(const QByteArray& Bytes)
{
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
    const QDateTime agora = relogio.Agora();
    QByteArray r;
    if (!fsEnvios.isEmpty() && fsEnvios.first().Quando > agora) {
        // Nothing due yet: the wait ends at the next answer when it comes within it.
        const qint64 falta = agora.msecsTo(fsEnvios.first().Quando);
        if (falta > EsperaMs) {
            relogio.Avanca(EsperaMs);
            ++fsLeiturasVazias;
            return r;
        }
        relogio.Avanca(falta);
    }
    if (fsEnvios.isEmpty()) {
        relogio.Avanca(EsperaMs);
        ++fsLeiturasVazias;
        return r;
    }
    const QDateTime ate = relogio.Agora();
    while (!fsEnvios.isEmpty() && fsEnvios.first().Quando <= ate)
        r += fsEnvios.takeFirst().Bytes;
    return r;
}

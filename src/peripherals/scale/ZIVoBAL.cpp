/*
 * Operates a weighing scale through an exchangeable driver for each model. This object owns the
 * driver, the device and a timer, and passes weight requests on to the driver. A weight reaches
 * OnLePeso in two ways: LePeso asks for one and waits, while the timer picks up replies already
 * waiting in the device. LePeso suspends the timer so that both don't compete for the same reply.
 * The model can change only while the scale is inactive.
 */
#include "ZIVoBAL.h"

#include "Exception.h"
#include "ZIVoBALClass.h"
#include "ZIVoBALAFTS.h"
#include "ZIVoBALAlfa.h"
#include "ZIVoBALDigitron.h"
#include "ZIVoBALFilizola.h"
#include "ZIVoBALLibratek.h"
#include "ZIVoBALLider.h"
#include "ZIVoBALLucasTec.h"
#include "ZIVoBALMagellan.h"
#include "ZIVoBALMagna.h"
#include "ZIVoBALMicheletti.h"
#include "ZIVoBALMuller.h"
#include "ZIVoBALRinnert.h"
#include "ZIVoBALSaturno.h"
#include "ZIVoBALToledo.h"
#include "ZIVoBALToledo2090.h"
#include "ZIVoBALToledo2180.h"
#include "ZIVoBALToledo9091_8530_8540.h"
#include "ZIVoBALUrano.h"
#include "ZIVoBALUranoPOP.h"
#include "ZIVoDevice.h"
#include "EntradaQt.h"

#include <QTimer>

namespace {
// How long the monitor waits for the rest of a reply that has begun to arrive.
constexpr int EsperaMonitorMs = 500;
}  // namespace

// A base-class driver is installed at once because the forwarding getters dereference fsBAL
// without a test.
TZIVoBAL::TZIVoBAL(QObject* AOwner) : QObject(AOwner), fsDevice(std::make_unique<TZIVoDevice>()), fsTimer(new QTimer(this))
{
    fsDevice->SetPorta(QStringLiteral("COM1"));
    fsDevice->SetTimeOut(1);
    fsTimer->setInterval(fsIntervalo);
    Liga(fsTimer, &QTimer::timeout, this, &TZIVoBAL::MonitorarPeso);
    fsBAL = std::make_unique<TZIVoBALClass>(this);
}

TZIVoBAL::~TZIVoBAL()
{
    Desativar();
    fsTimer->stop();
    // The driver goes before the device, so the device still exists while the driver is being
    // destroyed.
    fsBAL.reset();
    fsDevice.reset();
}

void TZIVoBAL::SetModelo(TZIVoBALModelo Valor)
{
    if (Valor == fsModelo)
        return;
    if (fsAtivo)
        throw Exception(QStringLiteral("Não é possível mudar o Modelo com ZIVoBAL Ativo"));
    const QString log = fsBAL ? fsBAL->ArqLOG() : QString();
    const int ini = fsBAL ? fsBAL->PosIni() : 0;
    const int fim = fsBAL ? fsBAL->PosFim() : 0;
    // The new driver receives the old one's settings before it takes over. If creating or
    // configuring it throws, the old driver and fsModelo stay as they were.
    auto novo = CriaDriverBAL(Valor, this);
    novo->SetPosIni(ini);
    novo->SetPosFim(fim);
    novo->SetArqLOG(log);
    fsBAL = std::move(novo);
    fsModelo = Valor;
}

QString TZIVoBAL::ModeloStr() const { return fsBAL->ModeloStr(); }

QString TZIVoBAL::Porta() const { return fsDevice->Porta(); }

void TZIVoBAL::SetPorta(const QString& Valor) { fsDevice->SetPorta(Valor); }

// The one place that decides whether the timer runs; other methods call it with the current
// interval after changing a condition. An interval of 0 turns polling off, whereas a started Qt
// timer would fire continuously at 0. For example, -5 is stored as 0 and stops the timer.
void TZIVoBAL::SetIntervalo(int Valor)
{
    fsTimer->setInterval(Valor < 0 ? 0 : Valor);
    fsIntervalo = fsTimer->interval();
    if (fsMonitorarBalanca && fsAtivo && fsIntervalo > 0)
        fsTimer->start();
    else
        fsTimer->stop();
}

void TZIVoBAL::SetMonitorarBalanca(bool Valor)
{
    fsMonitorarBalanca = Valor;
    SetIntervalo(fsIntervalo);
}

QString TZIVoBAL::ArqLOG() const { return fsBAL->ArqLOG(); }
void TZIVoBAL::SetArqLOG(const QString& Valor) { fsBAL->SetArqLOG(Valor); }
int TZIVoBAL::PosIni() const { return fsBAL->PosIni(); }
void TZIVoBAL::SetPosIni(int Valor) { fsBAL->SetPosIni(Valor); }
int TZIVoBAL::PosFim() const { return fsBAL->PosFim(); }
void TZIVoBAL::SetPosFim(int Valor) { fsBAL->SetPosFim(Valor); }
double TZIVoBAL::UltimoPesoLido() const { return fsBAL->UltimoPesoLido(); }
QByteArray TZIVoBAL::UltimaResposta() const { return fsBAL->UltimaResposta(); }

void TZIVoBAL::Ativar()
{
    if (fsAtivo)
        return;
    fsBAL->Ativar();
    // Set only after the driver has activated, so a failure leaves the scale inactive, and before
    // SetIntervalo, which starts the timer only when this flag is true.
    fsAtivo = true;
    SetIntervalo(fsIntervalo);
}

void TZIVoBAL::Desativar()
{
    if (!fsAtivo)
        return;
    fsTimer->stop();
    fsBAL->Desativar();
    fsAtivo = false;
}

// Works on an inactive scale too: it activates it for this reading and then puts back the earlier
// activity and monitor setting. The same restoring happens when the driver or the OnLePeso handler
// throws.
double TZIVoBAL::LePeso(int MillisecTimeOut)
{
    const bool ativo = fsAtivo;
    const bool monitorar = fsMonitorarBalanca;
    // Must precede Ativar, which would otherwise start the timer when monitoring is on.
    SetMonitorarBalanca(false);
    auto restaura = [&] {
        SetAtivo(ativo);
        SetMonitorarBalanca(monitorar);
    };
    double peso = 0;
    try {
        Ativar();
        peso = fsBAL->LePeso(MillisecTimeOut);
        if (OnLePeso)
            OnLePeso(UltimoPesoLido(), UltimaResposta());
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
    return peso;
}

void TZIVoBAL::SolicitarPeso() { fsBAL->SolicitarPeso(); }

double TZIVoBAL::InterpretarRepostaPeso(const QByteArray& aResposta) { return fsBAL->InterpretarRepostaPeso(aResposta); }

void TZIVoBAL::MonitorarPeso()
{
    // Stopped during the read, so a handler that runs an event loop can't cause a nested tick.
    fsTimer->stop();
    try {
        // Without waiting bytes the tick ends at once, so an idle scale never costs the wait in
        // LeSerial.
        if (fsDevice->Ativo() && fsDevice->BytesParaLer() > 0) {
            fsBAL->LeSerial(EsperaMonitorMs);
            if (OnLePeso)
                OnLePeso(UltimoPesoLido(), UltimaResposta());
        }
    } catch (...) {
        // The monitor goes on; the handler's failure goes to the application's handler.
        SetIntervalo(fsIntervalo);
        throw;
    }
    // Going through SetIntervalo instead of starting the timer directly respects a handler that
    // has deactivated the scale, switched monitoring off or set the interval to 0.
    SetIntervalo(fsIntervalo);
}

std::unique_ptr<TZIVoBALClass> CriaDriverBAL(TZIVoBALModelo Modelo, TZIVoBAL* AOwner)
{
    switch (Modelo) {
    case balFilizola: return std::make_unique<TZIVoBALFilizola>(AOwner);
    case balToledo: return std::make_unique<TZIVoBALToledo>(AOwner);
    case balToledo2090: return std::make_unique<TZIVoBALToledo2090>(AOwner);
    case balToledo2180: return std::make_unique<TZIVoBALToledo2180>(AOwner);
    case balUrano: return std::make_unique<TZIVoBALUrano>(AOwner);
    case balLucasTec: return std::make_unique<TZIVoBALLucasTec>(AOwner);
    case balMagna: return std::make_unique<TZIVoBALMagna>(AOwner);
    case balDigitron: return std::make_unique<TZIVoBALDigitron>(AOwner);
    case balMagellan: return std::make_unique<TZIVoBALMagellan>(AOwner);
    case balUranoPOP: return std::make_unique<TZIVoBALUranoPOP>(AOwner);
    case balLider: return std::make_unique<TZIVoBALLider>(AOwner);
    case balRinnert: return std::make_unique<TZIVoBALRinnert>(AOwner);
    case balMuller: return std::make_unique<TZIVoBALMuller>(AOwner);
    case balSaturno: return std::make_unique<TZIVoBALSaturno>(AOwner);
    case balAFTS: return std::make_unique<TZIVoBALAFTS>(AOwner);
    case balLibratek: return std::make_unique<TZIVoBALLibratek>(AOwner);
    case balMicheletti: return std::make_unique<TZIVoBALMicheletti>(AOwner);
    case balAlfa: return std::make_unique<TZIVoBALAlfa>(AOwner);
    case balToledo9091_8530_8540: return std::make_unique<TZIVoBALToledo9091_8530_8540>(AOwner);
    // A value without its own case gets the base driver, so the result is never null. A new model
    // needs a case here, or it runs on the base driver without any error.
    default: return std::make_unique<TZIVoBALClass>(AOwner);
    }
}

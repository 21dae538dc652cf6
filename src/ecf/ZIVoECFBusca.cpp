// The fiscal printer component: finding on which serial port the printer hangs and,
// when asked, which model it is. A port or model counts as found when the component's
// activation succeeds on it. The search runs inside the driver's wait window, which
// shows what is being tried and lets the operator cancel with the key C.

#include "ZIVoECF.h"

#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <QScopeGuard>
#include <QVariant>

namespace {
const QString PortaProcurar = QStringLiteral("procurar");
const QString PortaAbortado = QStringLiteral("abortado");
constexpr quint16 TeclaCancelar = 67;  // C

// The port in Porta: the component deactivated and the port's buffers cleared, the
// attempt shown in the wait window and, unless the operator cancelled, the component
// activated. A failed activation leaves the component and its driver inactive and the
// port closed.
bool TestaPortaAtual(TZIVoECF& ECF)
{
    ECF.Desativar();
    ECF.Device()->Limpar();
    QString texto = Format(QStringLiteral("Procurando por ECF: %s na porta: %s "),
                           {QVariant(ECF.ModeloStr()), QVariant(ECF.Porta())});
    if (ECF.ExibeMensagem() || ECF.BloqueiaMouseTeclado())
        texto += QStringLiteral(" Pressione <C> para cancelar");
    ECF.ECF()->FormMsgPinta(texto);
    if (ECF.ECF()->FormMsgEstado() != fmsProcessando)
        return false;
    try {
        ECF.Ativar();
        return true;
    } catch (const Exception&) {
        // Whatever the failure left active or open is closed, so that the next port can be set.
        try {
            ECF.Desativar();
            ECF.ECF()->Desativar();
        } catch (const Exception&) {
        }
        ECF.Device()->Desativar();
        return false;
    }
}

// The port procedure, run in the wait window: Porta alone when it names one, else every
// existing serial port until one answers or the operator cancels. Nothing found: Porta
// becomes "abortado" when cancelled, else empty.
void ProcuraPortaSerial(TZIVoECF& ECF)
{
    const QString porta = Trim(ECF.Porta());
    bool achou = false;
    if (!porta.isEmpty() && porta.compare(PortaProcurar, Qt::CaseInsensitive) != 0) {
        achou = TestaPortaAtual(ECF);
    } else {
        const QStringList portas = TZIVoDevice::AcharPortasSeriais();
        for (const QString& p : portas) {
            if (achou || ECF.ECF()->FormMsgEstado() != fmsProcessando)
                break;
            ECF.SetPorta(p);
            achou = TestaPortaAtual(ECF);
        }
    }
    if (!achou) {
        Dorme(200);
        ECF.SetPorta(ECF.ECF()->FormMsgEstado() == fmsAbortado ? PortaAbortado : QString());
    }
}
}  // namespace

bool TZIVoECF::AcharPorta(int ATimeOut)
{
    if (fsProcurandoPorta)
        return false;
    fsECF->GravaLog("AcharPorta( " + QByteArray::number(ATimeOut) + " )");
    if (fsModelo == ecfNenhum)
        throw EZIVoECFErro(QStringLiteral("Modelo não definido"));
    if (fsModelo == ecfNaoFiscal)
        throw EZIVoECFErro(Format(QStringLiteral("Modelo: %s não consegue efetuar busca automática de Porta\r\n"
                                                 "Favor definir a Porta Ex: (COM1, LPT1, /dev/lp0, etc)"),
                                  {QVariant(ModeloStr())}));

    const QString portaAnterior = Porta();
    const int timeOutAnterior = TimeOut();
    const bool reTentarAnterior = ReTentar();
    TZIVoECFClass* driver = fsECF;
    bool achou = false;
    fsProcurandoPorta = true;
    // Also when the search fails: nothing here may raise again while an error is on its way.
    auto fim = qScopeGuard([&] {
        driver->SetFormMsgControla(true);
        fsProcurandoPorta = false;
        SetTimeOut(timeOutAnterior);
        SetReTentar(reTentarAnterior);
        if (!achou) {
            try {
                Desativar();
            } catch (const Exception&) {
            }
            fsDevice->Desativar();
            try {
                SetPorta(portaAnterior);
            } catch (const Exception&) {
            }
        }
    });
    SetReTentar(false);
    if (ATimeOut != 0)
        SetTimeOut(ATimeOut);
    driver->SetFormMsgControla(false);

    driver->FormMsgDoProcedure([this] { ProcuraPortaSerial(*this); }, TeclaCancelar);

    if (Porta() == PortaAbortado) {
        SetPorta(QString());
        fsProcurandoECF = false;
    }
    achou = !Porta().isEmpty();
    return achou;
}

bool TZIVoECF::AcharECF(bool ProcuraModelo, bool ProcuraPorta, int ATimeOut)
{
    if (fsProcurandoECF || !(ProcuraModelo || ProcuraPorta))
        return false;
    const QString portaAnterior = Porta();
    if (ProcuraPorta)
        SetPorta(PortaProcurar);
    fsECF->GravaLog(CodificaPagina(QStringLiteral("AcharECF: ") +
                                       (ProcuraModelo ? QStringLiteral(" ProcuraModelo") : QString()) +
                                       (ProcuraPorta ? QStringLiteral(" ProcuraPorta") : QString()),
                                   cpSistema));

    bool achou = false;
    fsProcurandoECF = true;
    auto fim = qScopeGuard([&] {
        fsProcurandoECF = false;
        try {
            Desativar();
        } catch (const Exception&) {
        }
        if (!achou) {
            try {
                if (ProcuraModelo)
                    SetModelo(ecfNenhum);
            } catch (const Exception&) {
            }
            try {
                SetPorta(portaAnterior);
            } catch (const Exception&) {
            }
        }
    });
    if (ProcuraModelo) {
        for (int m = ecfBematech; m <= ecfECFVirtual && !achou && fsProcurandoECF; ++m) {
            try {
                SetModelo(TZIVoECFModelo(m));
                achou = AcharPorta(ATimeOut);
            } catch (const Exception&) {
                // a model that cannot be set, or whose search failed: the next one
            }
        }
    } else {
        achou = AcharPorta(ATimeOut);
    }
    return achou;
}

#pragma once

// The component driving the Mecaf driver, with the fake Mecaf printer.

#include "ImpressoraFalsaTeste.h"
#include "MecafFalsa.h"
#include "ZIVoECFMecaf.h"

class ImpressoraMecaf : public ImpressoraFalsaTeste<TMecafFalsa, TZIVoECFMecaf, ecfMecaf> {
protected:
    // Activated with the firmware Versao; what came so far is forgotten. A reply whose
    // characters 6 and 7 are "01" (a register or status byte there) brings the low-paper
    // notice, which the tests take quietly unless they count it.
    void Ativa(const QByteArray& Versao)
    {
        Ecf.SetOnMsgPoucoPapel([](QObject*) {});
        Impressora.Registro(47, Versao);
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

#pragma once

// The component driving the Urano driver, with the fake Urano printer.

#include "ImpressoraFalsaTeste.h"
#include "UranoFalsa.h"
#include "ZIVoECFUrano.h"

class ImpressoraUrano : public ImpressoraFalsaTeste<TUranoFalsa, TZIVoECFUrano, ecfUrano> {
protected:
    // Activated (once per test: the port's settings are set only once); what came so far
    // is forgotten.
    void Ativa()
    {
        Impressora.Registro(97, "01.00.05");
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

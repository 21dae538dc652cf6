#pragma once

// The component driving the ICash driver, with the fake ICash printer.

#include "ICashFalsa.h"
#include "ImpressoraFalsaTeste.h"
#include "ZIVoECFICash.h"

class ImpressoraICash : public ImpressoraFalsaTeste<TICashFalsa, TZIVoECFICash, ecfICash> {
protected:
    // Activated with a firmware version; what came is forgotten.
    void Ativa()
    {
        Impressora.Registro(89, "01.00.02");
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

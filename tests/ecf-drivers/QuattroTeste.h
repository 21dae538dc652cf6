#pragma once

// The component driving the Quattro driver, with the fake Quattro printer.

#include "ImpressoraFalsaTeste.h"
#include "QuattroFalsa.h"
#include "ZIVoECFQuattro.h"

class ImpressoraQuattro : public ImpressoraFalsaTeste<TQuattroFalsa, TZIVoECFQuattro, ecfQuattro> {
protected:
    // Activated; what came so far is forgotten.
    void Ativa()
    {
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

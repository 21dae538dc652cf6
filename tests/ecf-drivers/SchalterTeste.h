#pragma once

// The component driving the Schalter driver, with the fake Schalter printer.

#include "ImpressoraFalsaTeste.h"
#include "SchalterFalsa.h"
#include "ZIVoECFSchalter.h"

class ImpressoraSchalter : public ImpressoraFalsaTeste<TSchalterFalsa, TZIVoECFSchalter, ecfSchalter> {
protected:
    // Activated with the firmware Versao; what came so far is forgotten.
    void Ativa(const QByteArray& Versao)
    {
        Impressora.Dados("\xE4", 31, Versao);
        Impressora.Dados("\xE4", 36, "SC01234567");
        Ecf.Ativar();
        Driver().NumVersao();  // cached from here on
        Impressora.LimpaRecebido();
    }
};

#pragma once

// The component driving the Yanco driver, with the fake Yanco printer; the state file
// beside the program starts absent.

#include "Ambiente.h"
#include "Caminhos.h"
#include "ImpressoraFalsaTeste.h"
#include "YancoFalsa.h"
#include "ZIVoECFYanco.h"

#include <QFile>

class ImpressoraYanco : public ImpressoraFalsaTeste<TYancoFalsa, TZIVoECFYanco, ecfYanco> {
protected:
    static QString ArquivoEstado() { return PastaPrograma() + QStringLiteral("ZIVoECFYanco.ini"); }

    void SetUp() override
    {
        TesteAmbiente::Apaga(ArquivoEstado());
        ImpressoraFalsaTeste::SetUp();
    }
    void TearDown() override { TesteAmbiente::Apaga(ArquivoEstado()); }

    // Activated; what came is forgotten.
    void Ativa()
    {
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

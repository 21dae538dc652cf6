#pragma once

// The component driving the FiscNET driver, with the fake FiscNET printer: version
// "01.00.00", brand "termoprinter", model "TP1".

#include "FiscNETFalsa.h"
#include "ImpressoraFalsaTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECFFiscNET.h"

class ImpressoraFiscNET : public ImpressoraFalsaTeste<TFiscNETFalsa, TZIVoECFFiscNET, ecfFiscNET> {
protected:
    void SetUp() override
    {
        ImpressoraFalsaTeste::SetUp();
        // The printers speak with even parity; a pseudo-terminal refuses parity when it is
        // opened again (the downloads close and reopen the port), so the tests go without.
        EXPECT_EQ(Driver().Device()->Parity(), parPar);
        Driver().Device()->SetParity(parNenhuma);
        Texto("VersaoSW", "01.00.00");
        Texto("TextoLivre", "");
        Texto("Marca", "termoprinter");
        Texto("Modelo", "TP1");
    }

    void Texto(const QByteArray& Nome, const QByteArray& Valor)
    {
        Impressora.Resposta("LeTexto;NomeTexto=\"" + Nome + "\"", "ValorTexto=\"" + Valor + "\"");
    }
    void Inteiro(const QByteArray& Nome, qint64 Valor)
    {
        Impressora.Resposta("LeInteiro;NomeInteiro=\"" + Nome + "\"", "ValorInteiro=" + QByteArray::number(Valor));
    }

    // Activated; what came is forgotten.
    void Ativa()
    {
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

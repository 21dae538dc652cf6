#pragma once

// The component driving the Daruma driver over a pseudo-terminal, with the fake Daruma
// printer answering on its far end.

#include "DarumaFalsa.h"
#include "DispositivoFalso.h"
#include "DriversECF.h"
#include "ZIVoECF.h"
#include "ZIVoECFDaruma.h"

#include <gtest/gtest.h>

class ImpressoraDaruma : public ::testing::Test {
protected:
    TDarumaFalsa Impressora;  // first: it outlives the fake device that calls it
    SerialFalsa Serial;
    PortaMapeada Com1{QStringLiteral("COM1"), Serial.Caminho()};
    TZIVoECF Ecf;

    void SetUp() override
    {
        RegistraDriversECF();
        Serial.Responde(Impressora.Respondedor());
        Ecf.SetModelo(ecfDaruma);
        Ecf.SetPorta(QStringLiteral("COM1"));
        Ecf.SetTimeOut(1);
        Ecf.SetReTentar(false);
    }

    TZIVoECFDaruma& Driver() { return static_cast<TZIVoECFDaruma&>(*Ecf.ECF()); }

    // A printer of the dialect (an MFD one is an FS-600 of firmware "01.00"), activated,
    // with what it received forgotten.
    void Ativa(TDialetoDaruma Dialeto)
    {
        Impressora.Dialeto(Dialeto);
        if (Dialeto == ddMFD) {
            Impressora.Registro(82, "010053");
            Impressora.Registro(83, "01.00");
        }
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

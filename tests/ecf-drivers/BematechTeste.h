#pragma once

// The component driving the Bematech driver over a pseudo-terminal, with the fake
// Bematech printer answering on its far end.

#include "BematechFalsa.h"
#include "DispositivoFalso.h"
#include "DriversECF.h"
#include "ZIVoECF.h"
#include "ZIVoECFBematech.h"

#include <gtest/gtest.h>

class ImpressoraBematech : public ::testing::Test {
protected:
    TBematechFalsa Impressora;  // first: it outlives the fake device that calls it
    SerialFalsa Serial;
    PortaMapeada Com1{QStringLiteral("COM1"), Serial.Caminho()};
    TZIVoECF Ecf;

    void SetUp() override
    {
        RegistraDriversECF();
        Serial.Responde(Impressora.Respondedor());
        Ecf.SetModelo(ecfBematech);
        Ecf.SetPorta(QStringLiteral("COM1"));
        Ecf.SetTimeOut(1);
        Ecf.SetReTentar(false);
    }

    TZIVoECFBematech& Driver() { return static_cast<TZIVoECFBematech&>(*Ecf.ECF()); }

    // A printer of the FS protocol (the default), with a detail memory and a thermal
    // head when Mfd.
    void AtivaFS(bool Mfd)
    {
        Impressora.RegistroBCD(41, "010100");
        if (Mfd)
            Impressora.Registro(60, QByteArray("MP-4000 TH FI  ") + "MP-4000 TH FI       ");
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }

    // A printer of the ESC protocol: FS frames and register 41 refused.
    void AtivaESC(const char* Versao = "0310")
    {
        Impressora.AceitaFS(false);
        Impressora.StatusDe(QByteArray("#") + char(41), 0x04, 0);
        Impressora.RegistroBCD(1, QString::fromLatin1(Versao));
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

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

    // The commands after the activation, without the protocol prefix, the register reads
    // and the status polls while a document prints.
    QList<QByteArray> Enviados()
    {
        QList<QByteArray> r;
        for (const QByteArray& c : Impressora.Comandos())
            if (!c.mid(1).startsWith('#') && c.mid(1) != "\x13")
                r << c.mid(1);
        return r;
    }

    // Register 32 of an ESC printer with the payment method "01" DINHEIRO.
    void FormaDinheiro()
    {
        QByteArray r(1925, '\0');
        r.replace(1, 16, QByteArray("DINHEIRO").leftJustified(16, ' '));
        Impressora.Registro(32, r);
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

    // Deactivates and lets the printer speak the FS protocol again after AtivaESC.
    void VoltaAoFS()
    {
        Ecf.Desativar();
        Impressora.AceitaFS(true);
        Impressora.StatusDe(QByteArray("#") + char(41), 0, 0);
    }
};

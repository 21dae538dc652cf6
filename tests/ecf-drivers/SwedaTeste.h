#pragma once

// The component driving the Sweda driver over a pseudo-terminal, with the fake Sweda
// printer answering on its far end.

#include "DispositivoFalso.h"
#include "DriversECF.h"
#include "SwedaFalsa.h"
#include "ZIVoECF.h"
#include "ZIVoECFSweda.h"

#include <gtest/gtest.h>

class ImpressoraSweda : public ::testing::Test {
protected:
    TSwedaFalsa Impressora;  // first: it outlives the fake device that calls it
    SerialFalsa Serial;
    PortaMapeada Com1{QStringLiteral("COM1"), Serial.Caminho()};
    TZIVoECF Ecf;

    void SetUp() override
    {
        RegistraDriversECF();
        Serial.Responde(Impressora.Respondedor());
        Ecf.SetModelo(ecfSweda);
        Ecf.SetPorta(QStringLiteral("COM1"));
        Ecf.SetTimeOut(1);
        Ecf.SetReTentar(false);
    }

    TZIVoECFSweda& Driver() { return static_cast<TZIVoECFSweda&>(*Ecf.ECF()); }

    // The registers the detection reads: the model letter in "271", the firmware in "27G".
    void Modelo(char Letra, const QByteArray& Versao)
    {
        Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{125, QByteArray(1, Letra)}}));
        Impressora.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{28, Versao}}));
    }

    void Ativa(char Letra, const QByteArray& Versao)
    {
        Modelo(Letra, Versao);
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};

#pragma once

// The component driving a model's driver over a pseudo-terminal, with a fake printer of
// that model answering on its far end. TFalsa gives Respondedor(), Comandos() and
// LimpaRecebido().

#include "DispositivoFalso.h"
#include "DriversECF.h"
#include "ZIVoECF.h"

#include <gtest/gtest.h>

#include <functional>

template <class TFalsa, class TDriver, TZIVoECFModelo Modelo>
class ImpressoraFalsaTeste : public ::testing::Test {
protected:
    TFalsa Impressora;  // first: it outlives the fake device that calls it
    SerialFalsa Serial;
    PortaMapeada Com1{QStringLiteral("COM1"), Serial.Caminho()};
    TZIVoECF Ecf;

    void SetUp() override
    {
        RegistraDriversECF();
        Serial.Responde(Impressora.Respondedor());
        Ecf.SetModelo(Modelo);
        Ecf.SetPorta(QStringLiteral("COM1"));
        Ecf.SetTimeOut(1);
        Ecf.SetReTentar(false);
    }

    TDriver& Driver() { return static_cast<TDriver&>(*Ecf.ECF()); }

    // The commands sent by Acao.
    QList<QByteArray> Enviados(const std::function<void()>& Acao)
    {
        Impressora.LimpaRecebido();
        Acao();
        return Impressora.Comandos();
    }
};

// The responder hook of the in-process test port: answers scheduled on the fixed clock.

#include "PortaInternaTeste.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(RespondedorFalso, PortaInternaRespondeNoRelogioFixo)
{
    TPortaInternaTeste porta(QStringLiteral("TESTE:RESPONDEDOR"));
    QByteArray chegou;
    porta.Responde([&](const QByteArray& Bytes) -> QList<TEnvioFalso> {
        chegou += Bytes;
        if (Bytes == "?")
            return {};  // silence
        return {{"A", 0}, {"BC", 40000, 1000}};  // at once, then two bytes 40 s later, 1 s apart
    });
    TZIVoDevice dev;
    dev.SetPorta(porta.Nome());
    dev.Ativar();
    const QDateTime inicio = RelogioTeste().Agora();
    dev.EnviaString("x");
    EXPECT_EQ(dev.LeString(100, 1), "A");
    EXPECT_EQ(dev.LeString(60000, 2), "BC");
    EXPECT_EQ(inicio.msecsTo(RelogioTeste().Agora()), 41000);
    dev.EnviaString("?");
    EXPECT_EQ(dev.LeString(500), QByteArray());
    EXPECT_EQ(chegou, "x?");
    EXPECT_EQ(porta.Recebido(), "x?");
    dev.Desativar();
}

}  // namespace

// In-process ports of the device layer: chosen by their registered name, written to and
// read from through the port object, which does the waiting.
#include "ImpressaoQt.h"
#include "ZIVoDevice.h"

#include <gtest/gtest.h>

namespace {

// Keeps what is written; each read hands out the next scripted chunk (empty: silence).
class PortaEco : public TZIVoPortaInterna {
public:
    QByteArray Recebido;
    QList<QByteArray> Chunks;
    QList<int> Esperas;
    bool Linha = true;
    void Envia(const QByteArray& Bytes) override { Recebido += Bytes; }
    QByteArray Recebe(int EsperaMs) override
    {
        Esperas << EsperaMs;
        return Chunks.isEmpty() ? QByteArray() : Chunks.takeFirst();
    }
    bool EmLinha() override { return Linha; }
};

TEST(PortaInterna, EscolhidaPeloNomeRegistrado)
{
    PortaEco porta;
    EXPECT_EQ(TZIVoDevice::TipoDaPorta(QStringLiteral("mem:ecf")), dtArquivo);
    TZIVoDevice::RegistraPortaInterna(QStringLiteral("MEM:ECF"), &porta);
    EXPECT_EQ(TZIVoDevice::TipoDaPorta(QStringLiteral("mem:ecf")), dtInterna);

    TZIVoDevice d;
    d.SetPorta(QStringLiteral("MEM:ECF"));
    d.SetTimeOut(2);
    EXPECT_EQ(d.DeviceToString(), QStringLiteral("Porta=MEM:ECF TimeOut=2"));
    EXPECT_FALSE(d.EmLinha());  // closed
    d.Ativar();
    EXPECT_TRUE(d.EmLinha());
    porta.Linha = false;
    EXPECT_FALSE(d.EmLinha());

    d.EnviaString("\x02" "ABC\x03");
    EXPECT_EQ(porta.Recebido, QByteArray("\x02" "ABC\x03"));

    // What comes within the time-out, or nothing.
    porta.Chunks = {"OK", "12", "3\r", "45"};
    EXPECT_EQ(d.LeString(100), QByteArray("OK"));
    EXPECT_EQ(d.LeString(100, 0, "\r"), QByteArray("123"));
    EXPECT_EQ(d.LeString(-1, 2), QByteArray("45"));
    EXPECT_EQ(d.LeString(100), QByteArray());
    EXPECT_EQ(porta.Esperas, (QList<int>{100, 100, 100, 2000, 100}));
    // A count or terminator that does not come: the time-out error, bytes kept.
    porta.Chunks = {"9"};
    EXPECT_THROW(d.LeString(50, 3), EZIVoDeviceTimeOut);
    EXPECT_EQ(d.BytesParaLer(), 1);
    EXPECT_EQ(d.LeString(50), QByteArray("9"));

    d.Desativar();
    TZIVoDevice::RegistraPortaInterna(QStringLiteral("mem:ecf"), nullptr);
    EXPECT_EQ(TZIVoDevice::TipoDaPorta(QStringLiteral("MEM:ECF")), dtArquivo);
}

}  // namespace

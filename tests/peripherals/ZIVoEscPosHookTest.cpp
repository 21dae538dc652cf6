/*
 * Checks how the printer component finds, uses and frees an adapter that takes over a USB or DLL
 * port. HookTeste is registered as a class; on activation the component picks it by brand or,
 * without a brand, by whether it is available, then sends its writes and reads through it. The
 * registry and the static members of HookTeste outlive a single test, so the fixture resets them.
 * The last test calls the adapter directly and shows the order it needs: Init, Open, then data,
 * with Shutdown undoing both.
 */
#include "DispositivoFalso.h"
#include "ZIVoEscPosHook.h"
#include "ZIVoPosPrinter.h"

#include <gtest/gtest.h>

namespace {

// An adapter of a made-up brand: it keeps what is written and answers reads from a
// queue, and counts its live objects.
class HookTeste : public TZIVoPosPrinterHook {
public:
    HookTeste()
    {
        // Activating through this adapter changes the component's model to this one, so the
        // Bematech command set does the printing.
        fpPosPrinterModel = ppEscBematech;
        fpPrinterName = QStringLiteral("Teste");
        ++Vivos;
    }
    ~HookTeste() override { --Vivos; }
    // Compared with the part of the port name after the colon, regardless of case: "DLL:teste"
    // finds it.
    static QString Brand() { return QStringLiteral("TESTE"); }
    static bool CanInitilize() { return Disponivel; }
    void WriteData(const QByteArray& AData) override
    {
        // The base call comes first because it throws when the adapter is not connected, so
        // refused data is not recorded.
        TZIVoPosPrinterHook::WriteData(AData);
        Escrito += AData;
    }
    QByteArray ReadData(int NumBytes, int ATimeOut) override
    {
        TZIVoPosPrinterHook::ReadData(NumBytes, ATimeOut);
        // A count of 0 or less reads one byte. When the queue holds less than was asked, what is
        // there is returned, possibly nothing.
        const QByteArray r = Resposta.left(std::max(NumBytes, 1) > 1 ? NumBytes : 1);
        Resposta.remove(0, r.size());
        return r;
    }
    QByteArray Escrito;
    QByteArray Resposta;
    static inline int Vivos = 0;
    static inline bool Disponivel = true;

protected:
    QString NomeClasse() const override { return QStringLiteral("HookTeste"); }
};

class ZIVoEscPosHookTeste : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Without this, the adapter registered here would still be found by the next test, and
        // SemAdaptadorRegistrado needs an empty registry.
        LimparClassesHook();
        HookTeste::Disponivel = true;
    }
};

// Returns an empty string when activation succeeds; an exception of another type passes through
// and fails the test.
QString MensagemAoAtivar(TZIVoPosPrinter& p)
{
    try {
        p.Ativar();
    } catch (const EPosPrinterException& e) {
        return e.Message();
    }
    return QString();
}

TEST_F(ZIVoEscPosHookTeste, SemAdaptadorRegistrado)
{
    struct {
        const char* Porta;
        const char* Mensagem;
    } casos[] = {
        {"USB", "Nenhuma biblioteca de modo USB encontrada"},
        {"DLL", "Nenhuma biblioteca de modo USB encontrada"},
        {"USB:acme ", "Marca ACME, não tem suporte em modo USB"},
    };
    for (const auto& c : casos) {
        TZIVoPosPrinter p;
        p.SetPorta(QLatin1String(c.Porta));
        EXPECT_EQ(MensagemAoAtivar(p), QString::fromUtf8(c.Mensagem)) << c.Porta;
        EXPECT_FALSE(p.Ativo());
        EXPECT_EQ(p.Hook(), nullptr);
    }
    // an adapter whose library is missing is not picked for a port without a brand
    RegistrarClasseHook<HookTeste>();
    HookTeste::Disponivel = false;
    TZIVoPosPrinter p;
    p.SetPorta(QStringLiteral("USB"));
    EXPECT_EQ(MensagemAoAtivar(p), QStringLiteral("Nenhuma biblioteca de modo USB encontrada"));
}

TEST_F(ZIVoEscPosHookTeste, AdaptadorAssumeAPorta)
{
    RegistrarClasseHook<HookTeste>();
    SerialFalsa serial;
    // Makes COM1 lead to the fake serial port, used further down when the component leaves the
    // adapter.
    PortaMapeada com1(QStringLiteral("COM1"), serial.Caminho());
    {
        TZIVoPosPrinter p;
        p.SetPorta(QStringLiteral("USB"));
        p.Ativar();
        EXPECT_EQ(p.Modelo(), ppEscBematech);
        auto* hook = dynamic_cast<HookTeste*>(p.Hook());
        ASSERT_NE(hook, nullptr);
        EXPECT_TRUE(hook->Initialized());
        EXPECT_TRUE(hook->Connected());
        EXPECT_EQ(hook->Port(), QStringLiteral("USB"));
        p.Imprimir(QStringLiteral("abc"));
        p.ImprimirCmd("\x1b@");
        const QByteArray inicializa = QByteArray::fromHex("1D F9 20 00 1B 32 1B 74 02");  // the Bematech set's
        EXPECT_EQ(hook->Escrito, inicializa + "abc\x1b@");

        hook->Resposta = QByteArray("OK\r", 3);
        // Here 13 is the terminator CR, not a count: the reading ends at it and returns "OK"
        // without it.
        EXPECT_EQ(p.TxRx("?", 13, 200, true), QByteArray("OK"));
        EXPECT_EQ(hook->Escrito, inicializa + "abc\x1b@?");
        // Here 2 is a byte count. The queue can no longer supply two bytes, so the 30 ms run out.
        EXPECT_THROW(p.TxRx("?", 2, 30), EZIVoDeviceTimeOut);

        p.Desativar();
        // Deactivating only disconnects the adapter; the object stays alive, which is why this
        // pointer may still be used.
        EXPECT_FALSE(hook->Connected());
        p.Ativar();
        EXPECT_EQ(p.Hook(), hook);  // same brand: the same adapter
        EXPECT_EQ(HookTeste::Vivos, 1);
        p.Desativar();

        p.SetPorta(QStringLiteral("COM1"));
        p.Ativar();
        EXPECT_EQ(p.Hook(), nullptr);
        // Activating on a serial port destroys the adapter, so hook is dangling from here on.
        EXPECT_EQ(HookTeste::Vivos, 0);
        // The device's send callback must go with the adapter, or later writes would call into a
        // destroyed object instead of the serial port.
        EXPECT_FALSE(static_cast<bool>(p.Device()->HookEnviaString));
        p.Imprimir(QStringLiteral("xyz"));
        EXPECT_TRUE(serial.EsperaRecebido("xyz"));
    }
    // the component frees its adapter; a brand in the port name picks it
    {
        TZIVoPosPrinter p;
        p.SetPorta(QStringLiteral("DLL:teste"));
        p.Ativar();
        EXPECT_EQ(HookTeste::Vivos, 1);
    }
    EXPECT_EQ(HookTeste::Vivos, 0);
}

TEST_F(ZIVoEscPosHookTeste, BaseDoAdaptador)
{
    HookTeste h;
    EXPECT_EQ(h.PrinterName(), QStringLiteral("Teste"));
    try {
        h.Open(QStringLiteral("usb"));
        ADD_FAILURE();
    } catch (const EZIVoPosPrinterHook& e) {
        // This message carries the class name from NomeClasse, while the one for a missing
        // connection carries PrinterName.
        EXPECT_EQ(e.Message(), QStringLiteral("HookTeste não foi inicializada"));
    }
    try {
        h.WriteData("x");
        ADD_FAILURE();
    } catch (const EZIVoPosPrinterHook& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não conectado a impressora Teste"));
    }
    h.Init();
    h.Open(QStringLiteral("LPT1"));
    EXPECT_EQ(h.Port(), QStringLiteral("LPT1"));
    h.Shutdown();
    EXPECT_FALSE(h.Connected());
    EXPECT_FALSE(h.Initialized());
    TZIVoPosPrinterHook base;
    EXPECT_EQ(base.PosPrinterModel(), int(ppEscPosEpson));
    EXPECT_EQ(base.PrinterName(), QStringLiteral("NONE"));
    EXPECT_EQ(TZIVoPosPrinterHook::Brand(), QStringLiteral("NONE"));
}

}  // namespace

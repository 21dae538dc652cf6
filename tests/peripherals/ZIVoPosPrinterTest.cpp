/*
 * Exercises the printer component without real hardware: starting values, limits on the QR code
 * settings, the round trip between code pages and their numbers, and the port's life. The
 * activation test points the component at a simulated serial port and reads the terminal settings
 * back from it. A path that does not exist covers the failed opening.
 */
#include "DispositivoFalso.h"
#include "ZIVoPosPrinter.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace {

TEST(ZIVoPosPrinter, ValoresIniciais)
{
    TZIVoPosPrinter p;
    EXPECT_EQ(p.Modelo(), ppTexto);
    EXPECT_EQ(p.PaginaDeCodigo, pc850);
    EXPECT_EQ(p.ColunasFonteNormal, 48);
    EXPECT_EQ(p.LinhasEntreCupons, 21);
    EXPECT_TRUE(p.CortaPapel);
    EXPECT_TRUE(p.TraduzirTags);
    EXPECT_FALSE(p.IgnorarTags);
    EXPECT_FALSE(p.ControlePorta);
    EXPECT_FALSE(p.ConfigBarras()->MostrarCodigo);
    EXPECT_EQ(p.ConfigQRCode()->Tipo(), 2);
    EXPECT_EQ(p.ConfigQRCode()->LarguraModulo(), 4);
    EXPECT_EQ(p.ConfigLogo()->KeyCode1, 32);
    EXPECT_FALSE(p.Ativo());
}

TEST(ZIVoPosPrinter, QRCodeFicaNaFaixa)
{
    TZIVoConfigQRCode q;
    // One value feeds three setters with different ranges: 17 becomes type 2, width 16 and level
    // 3, while -5 becomes 1, 1 and 0.
    const struct {
        int Valor, Tipo, Largura, Nivel;
    } casos[] = {{0, 1, 1, 0}, {-5, 1, 1, 0}, {2, 2, 2, 2}, {3, 2, 3, 3}, {17, 2, 16, 3}};
    for (const auto& c : casos) {
        q.SetTipo(c.Valor);
        q.SetLarguraModulo(c.Valor);
        q.SetErrorLevel(c.Valor);
        EXPECT_EQ(q.Tipo(), c.Tipo) << c.Valor;
        EXPECT_EQ(q.LarguraModulo(), c.Largura) << c.Valor;
        EXPECT_EQ(q.ErrorLevel(), c.Nivel) << c.Valor;
    }
}

TEST(ZIVoPosPrinter, PaginasDeCodigoPorNumero)
{
    for (TZIVoPosPaginaCodigo p : {pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252}) {
        // Starting from pc850 exposes a lookup that returns true without writing, in every round
        // but pc850's own.
        TZIVoPosPaginaCodigo lida = pc850;
        ASSERT_TRUE(PaginaCodigoPorNumero(NumeroPaginaCodigo(p), lida));
        EXPECT_EQ(lida, p);
    }
    EXPECT_EQ(NumeroPaginaCodigo(pcUTF8), 65001);
    // A failed lookup must leave the caller's value alone.
    TZIVoPosPaginaCodigo lida = pc437;
    EXPECT_FALSE(PaginaCodigoPorNumero(1251, lida));
    EXPECT_EQ(lida, pc437);
}

// Activation opens the serial port with the device's settings; a model change and
// deactivation close it.
TEST(ZIVoPosPrinter, AtivarAbreAPortaEDesativarFecha)
{
    SerialFalsa impressora;
    TZIVoPosPrinter p;
    p.SetPorta(impressora.Caminho());
    p.Device()->SetBaud(19200);
    p.Ativar();
    EXPECT_TRUE(p.Ativo());
    EXPECT_TRUE(p.Device()->Ativo());
    const termios t = impressora.Configuracao();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    p.Ativar();  // nothing when active
    // ppTexto is already the model, so the port stays open; only the different model below closes
    // it.
    p.SetModelo(ppTexto);
    EXPECT_TRUE(p.Ativo());
    p.SetModelo(ppEscBematech);
    EXPECT_FALSE(p.Ativo());
    EXPECT_FALSE(p.Device()->Ativo());
    EXPECT_EQ(p.Modelo(), ppEscBematech);
    p.SetAtivo(true);
    p.SetAtivo(false);
    EXPECT_FALSE(p.Device()->Ativo());
}

TEST(ZIVoPosPrinter, PortaQueNaoAbreLevantaOErroEFicaInativo)
{
    TZIVoPosPrinter p;
    p.SetPorta("/dev/nao-existe/ttyPOS");
    EXPECT_THROW(p.Ativar(), EZIVoDeviceErro);
    // Ativar does nothing when active, so a flag left true here would block a later try.
    EXPECT_FALSE(p.Ativo());
    EXPECT_FALSE(p.Device()->Ativo());
}

}  // namespace

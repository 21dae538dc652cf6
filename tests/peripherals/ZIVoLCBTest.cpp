/*
 * Drives a barcode reader component over a fake serial port and checks what it announces, queues
 * and refuses. Bytes sent by the fake side are picked up by interval polling, cut at the suffix,
 * stripped of prefix and suffix, and handed over through OnLeCodigo; with the queue on they are
 * also stored for LerFila. Suffix, prefix and port are set before Ativar. Since reading is
 * asynchronous, the tests wait for a condition with a time limit before they check results.
 */
#include "AuxiliaresDispositivos.h"
#include "DispositivoFalso.h"
#include "Exception.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "barcode/ZIVoLCB.h"

#include <gtest/gtest.h>

namespace {

// A reader on a pseudo-terminal that counts its announcements.
struct Leitor {
    // Declared before LCB so that it is destroyed after it: the component goes away while its port
    // still exists.
    SerialFalsa Fake;
    TZIVoLCB LCB;
    QList<QByteArray> Codigos;
    int Lidos = 0;
    Leitor()
    {
        LCB.SetPorta(Fake.Caminho());
        LCB.OnLeCodigo = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &LCB);
            Codigos << LCB.UltimoCodigo();
        };
        LCB.OnLeFila = [this](QObject*) { ++Lidos; };
    }
    // Returns true once at least N codes have arrived. It does not notice extra ones, so tests
    // that need an exact count wait a little longer and compare the size.
    bool EsperaCodigos(int N, int Ms = 3000)
    {
        return Espera(Ms, [&] { return Codigos.size() >= N; });
    }
};

TEST(ZIVoLCB, LeituraSemPrefixoESufixo)
{
    // The suffix and prefix are written as #-codes or plain text, and text after the | is only a
    // description. A prefix is removed only at the start and only if it matches, so XY# stays when
    // ID# is configured.
    const struct {
        const char* Sufixo;
        const char* Prefixo;
        bool ExcluirSufixo;
        QByteArray Enviado, Codigo;
    } casos[] = {
        {"#13", "", true, "7891234567895\r", "7891234567895"},
        {"#13", "", false, "7891234567895\r", "7891234567895\r"},
        {"#13,#10 | CR LF", "", true, "7891234567895\r\n", "7891234567895"},
        {"#13", "ID#", true, "ID#7891234567895\r", "7891234567895"},
        {"#13", "ID#", true, "XY#7891234567895\r", "XY#7891234567895"},
        {"#13", "#2", true, "\x02" "12\r", "12"},  // one prefix only: the second STX stays
    };
    for (const auto& c : casos) {
        Leitor l;
        l.LCB.SetSufixo(QString::fromLatin1(c.Sufixo));
        l.LCB.SetPrefixoAExcluir(QString::fromLatin1(c.Prefixo));
        l.LCB.ExcluirSufixo = c.ExcluirSufixo;
        l.LCB.Ativar();
        l.Fake.Envia(c.Enviado);
        ASSERT_TRUE(l.EsperaCodigos(1)) << c.Enviado.toStdString();
        // Gives a wrong second announcement time to show up before the count is checked.
        Espera(300);
        EXPECT_EQ(l.Codigos.size(), 1);
        // UltimaLeitura keeps the bytes as they came, prefix and suffix included; only
        // UltimoCodigo is stripped.
        EXPECT_EQ(l.LCB.UltimaLeitura(), c.Enviado);
        EXPECT_EQ(l.LCB.UltimoCodigo(), c.Codigo);
    }
}

// A code that comes in two parts is one reading; a part whose suffix never comes and that
// stops growing for a second is dropped, never announced.
TEST(ZIVoLCB, LeituraEmPartes)
{
    Leitor l;
    l.LCB.SetSufixo(QStringLiteral("#13"));
    l.LCB.Ativar();
    l.Fake.Envia("78912");
    l.Fake.Envia("34567895\r", 300);
    ASSERT_TRUE(l.EsperaCodigos(1));
    Espera(300);
    EXPECT_EQ(l.Codigos, QList<QByteArray>{"7891234567895"});

    l.Fake.Envia("123");
    // Long enough for the part to be read, yet under the one-second limit, so that the clock jump
    // below counts from after its arrival.
    Espera(700);
    EXPECT_EQ(l.Codigos.size(), 1);
    RelogioTeste().Avanca(1500);
    // Lets the polling run with the advanced clock and drop 123; otherwise the next code would
    // come out as 123456.
    Espera(700);
    l.Fake.Envia("456\r");
    ASSERT_TRUE(l.EsperaCodigos(2));
    EXPECT_EQ(l.Codigos[1], QByteArray("456"));
}

TEST(ZIVoLCB, Fila)
{
    Leitor l;
    EXPECT_EQ(Mensagem([&] { l.LCB.SetUsarFila(true); }),
              QStringLiteral("É necessário definir um Sufixo \r\npara manipular Filas... Ex: #13"));
    EXPECT_FALSE(l.LCB.UsarFila());
    l.LCB.SetSufixo(QStringLiteral("#13"));
    l.LCB.SetUsarFila(true);
    EXPECT_EQ(l.LCB.FilaMaxItens, 100);
    l.LCB.FilaMaxItens = 2;
    l.LCB.Ativar();
    // Waiting for each code before sending the next keeps the three as separate readings.
    for (const char* codigo : {"111\r", "222\r", "333\r"}) {
        l.Fake.Envia(codigo);
        ASSERT_TRUE(l.EsperaCodigos(l.Codigos.size() + 1)) << codigo;
    }
    // Each reading was announced as it came.
    EXPECT_EQ(l.Codigos, (QList<QByteArray>{"111", "222", "333"}));
    // With room for two, the third reading pushed out 111, the oldest.
    EXPECT_EQ(l.LCB.FilaCount(), 2);
    EXPECT_EQ(l.LCB.LerFila(), QByteArray("222"));
    EXPECT_EQ(l.LCB.LerFila(), QByteArray("333"));
    EXPECT_EQ(l.LCB.LerFila(), QByteArray());
    // Three calls to LerFila but two events: reading an empty queue returns an empty array and
    // does not fire OnLeFila.
    EXPECT_EQ(l.Lidos, 2);

    // A lower bound drops the oldest at the next reading; 0 means 100.
    for (const char* codigo : {"444\r", "555\r", "666\r"}) {
        l.Fake.Envia(codigo);
        ASSERT_TRUE(l.EsperaCodigos(l.Codigos.size() + 1)) << codigo;
    }
    l.LCB.FilaMaxItens = 1;
    l.Fake.Envia("777\r");
    ASSERT_TRUE(l.EsperaCodigos(7));
    // 555 and 666 were waiting, and both went to make room for 777: lowering the limit can drop
    // several items at one reading.
    EXPECT_EQ(l.LCB.FilaCount(), 1);
    EXPECT_EQ(l.LCB.LerFila(), QByteArray("777"));
    l.LCB.FilaMaxItens = 0;
    for (int i = 0; i < 3; ++i) {
        l.Fake.Envia("888\r");
        ASSERT_TRUE(l.EsperaCodigos(8 + i));
    }
    // Equal codes are not merged; each 888 takes its own place.
    EXPECT_EQ(l.LCB.FilaCount(), 3);
    l.LCB.SetUsarFila(false);
    // Switching the queue off discards what was still in it.
    EXPECT_EQ(l.LCB.FilaCount(), 0);
}

// An empty suffix is kept as a blank, which lets the queue on; each packet is then a reading.
TEST(ZIVoLCB, SemSufixoCadaPacoteEUmaLeitura)
{
    Leitor l;
    l.LCB.SetSufixo(QString());
    EXPECT_EQ(l.LCB.Sufixo(), QStringLiteral(" "));
    l.LCB.SetUsarFila(true);
    l.LCB.Ativar();
    l.Fake.Envia("ABC");
    ASSERT_TRUE(l.EsperaCodigos(1));
    EXPECT_EQ(l.LCB.UltimaLeitura(), QByteArray("ABC"));
    EXPECT_EQ(l.LCB.FilaCount(), 1);
}

TEST(ZIVoLCB, PortasQueAtivam)
{
    TcpFalso tcp;
    SerialFalsa serial;
    const struct {
        QString Porta;
        bool Ativa;
    } casos[] = {
        {serial.Caminho(), true},
        {QStringLiteral("TECLADO"), true},
        {QStringLiteral("teclado"), true},
        {tcp.NomePorta(), false},
        {QStringLiteral("LPT1"), false},
    };
    for (const auto& c : casos) {
        TZIVoLCB lcb;
        lcb.SetPorta(c.Porta);
        const QString erro = Mensagem([&] { lcb.Ativar(); });
        EXPECT_EQ(lcb.Ativo(), c.Ativa) << c.Porta.toStdString();
        EXPECT_EQ(erro, c.Ativa ? QString()
                                : QStringLiteral("O ZIVoLCB foi projetado para Leitores de\n"
                                                 " Código de Barras ligados a Portas Seriais."));
    }
    // The TCP port has a live listener, so zero connections shows that the refusal comes before
    // any attempt to connect.
    EXPECT_EQ(tcp.Conexoes(), 0);
}

TEST(ZIVoLCB, IntervaloDaVarredura)
{
    Leitor l;
    l.LCB.SetSufixo(QStringLiteral("#13"));
    l.LCB.SetIntervalo(0);
    // An interval of 0 is stored as given while inactive; Ativar then replaces it with 200.
    EXPECT_EQ(l.LCB.Intervalo(), 0);
    l.LCB.Ativar();
    EXPECT_EQ(l.LCB.Intervalo(), 200);
    l.Fake.Envia("1\r");
    ASSERT_TRUE(l.EsperaCodigos(1));
    // An interval of 0 while active stops the polling.
    l.LCB.SetIntervalo(0);
    l.Fake.Envia("2\r");
    // Three times the 200 ms interval, so a poll still running would have picked up the second
    // code.
    Espera(600);
    EXPECT_EQ(l.Codigos.size(), 1);
    l.LCB.SetIntervalo(50);
    // The code sent while polling was stopped stayed in the port and is read once an interval is
    // set again.
    ASSERT_TRUE(l.EsperaCodigos(2));
    l.LCB.Desativar();
    EXPECT_FALSE(l.LCB.Device()->Ativo());
}

TEST(ZIVoLCB, EnviarELerString)
{
    Leitor l;
    const QString inativo = QStringLiteral("Componente ZIVoLCB não está ATIVO");
    EXPECT_EQ(Mensagem([&] { l.LCB.EnviarString("X"); }), inativo);
    EXPECT_EQ(Mensagem([&] { l.LCB.LerString(); }), inativo);
    l.Fake.Quando("\x16T\r", "OK");
    // Such a long interval keeps the polling from consuming the reply before LerString does.
    l.LCB.SetIntervalo(100000);
    l.LCB.Ativar();
    l.Fake.Envia("antigo");
    // The old bytes must already be in the input when the command is sent, as the test expects
    // EnviarString to discard them and LerString to return OK alone.
    ASSERT_TRUE(Espera(2000, [&] { return l.LCB.Device()->BytesParaLer() > 0; }));
    l.LCB.EnviarString("\x16T\r");
    ASSERT_TRUE(l.Fake.EsperaRoteiro());
    Espera(50);
    EXPECT_EQ(l.LCB.LerString(), QByteArray("OK"));
}

}  // namespace

// The Mecaf driver's exchange on a pseudo-terminal: frames on the wire, reply codes and
// their messages, activation, the state from the status bytes and the register readers.

#include "ErroTeste.h"
#include "MecafTeste.h"
#include "RelogioTeste.h"

namespace {

// The frame is STX, ESC and $, then the text 34M41 and ETX, with no check byte. Reading the coupon
// counter must produce exactly this one frame.
TEST_F(ImpressoraMecaf, QuadroEContadorDeCupom)
{
    Ativa("201");
    Impressora.Registro(41, "000123");
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    EXPECT_EQ(Impressora.Quadros(), QList<QByteArray>{QByteArray("\x02\x1B\x24\x33\x34\x4D\x34\x31\x03")});
}

// A reply starting with "-" raises an error, with the number as text when the code has no message
// of its own. Paper end is the exception: it goes to its event, and the command then counts as
// done.
TEST_F(ImpressoraMecaf, CodigosDaResposta)
{
    Ativa("201");
    // Both handlers only count their calls, so a case can show that an event fired once or stayed
    // silent.
    int poucoPapel = 0, semPapel = 0;
    Ecf.SetOnMsgPoucoPapel([&](QObject*) { ++poucoPapel; });
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: Mecaf\n\n");
    struct Caso {
        QByteArray Resposta;
        QString Erro;  // "<nada>": the command succeeds
        int PoucoPapel, SemPapel;
    };
    // The sign decides before the digits do: code 01 after "+" is the low-paper notice, and the
    // same 01 after "-" is an error about the heading.
    const Caso casos[] = {
        {TMecafFalsa::Erro(2), prefixo + QStringLiteral("Comando inexistente"), 0, 0},
        {TMecafFalsa::Erro(8), prefixo + QStringLiteral("Erro retornado pelo ECF: 8"), 0, 0},
        {TMecafFalsa::Erro(51), prefixo + QStringLiteral("Erro retornado pelo ECF: 51"), 0, 0},
        {TMecafFalsa::Erro(5), prefixo + QString::fromUtf8("Campo deve iniciar com `@´, `&´ ou `%´"), 0, 0},
        {TMecafFalsa::Erro(6), prefixo + QString::fromUtf8("Campo deve iniciar com `$´, `#´ ou `?´"), 0, 0},
        {TMecafFalsa::Erro(14),
         prefixo + QString::fromUtf8("A situação tributária deve iniciar com `T´, `F´,`I´ ou ´N´"), 0, 0},
        {"-0000xx", prefixo + QStringLiteral("Erro retornado pelo ECF: 0"), 0, 0},  // not a number: 0
        {"+000001", QStringLiteral("<nada>"), 1, 0},                                 // little paper: a notice
        {"-000001", prefixo + QString::fromUtf8("Cabeçalho contém caracteres inválidos"), 0, 0},
        {TMecafFalsa::Erro(33), QStringLiteral("<nada>"), 0, 1},  // paper end: the event takes it
    };
    for (const Caso& c : casos) {
        poucoPapel = semPapel = 0;
        RelogioTeste().Avanca(60000);  // past the pause between two low-paper notices
        // "150" is the command LeituraX sends. The reply stays set after the loop, so the last
        // case, paper end, also serves the call without a handler.
        Impressora.Resposta("150", c.Resposta);
        EXPECT_EQ(MensagemDe([&] { Ecf.LeituraX(); }), c.Erro) << c.Resposta.constData();
        EXPECT_EQ(poucoPapel, c.PoucoPapel) << c.Resposta.constData();
        EXPECT_EQ(semPapel, c.SemPapel) << c.Resposta.constData();
    }

    // Without a handler the paper end raises.
    Ecf.SetOnErrorSemPapel(nullptr);
    EXPECT_EQ(MensagemDe([&] { Ecf.LeituraX(); }), "FIM DE PAPEL");
}

// The versions "201", "302" and "400" set their own column count, while "120" does not touch it.
TEST_F(ImpressoraMecaf, AtivacaoPelaVersao)
{
    struct Caso {
        QByteArray Versao;
        int Colunas;
        bool Novo;
    };
    // Another version keeps the count it had.
    for (const Caso& c : {Caso{"120", 40, false}, Caso{"201", 48, true}, Caso{"302", 40, true}, Caso{"400", 48, true},
                          Caso{"120", 48, false}}) {
        Ativa(c.Versao);
        EXPECT_TRUE(Ecf.Ativo());
        EXPECT_EQ(Ecf.Colunas(), c.Colunas) << c.Versao.constData();
        // Of these versions only "120" counts as old firmware, whatever its column count is at
        // that moment.
        EXPECT_EQ(Driver().FirmwareNovo(), c.Novo) << c.Versao.constData();
        Ecf.Desativar();
    }
}

// Activation reads the version from register 47. A blank answer gives a general message and a
// refusal passes on the printer's own text; in both cases the driver must not stay active.
TEST_F(ImpressoraMecaf, VersaoVaziaNaoAtiva)
{
    Impressora.Registro(47, "       ");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora Mecaf");
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Driver().Ativo());

    Impressora.Resposta("34M47", TMecafFalsa::Erro(2));
    EXPECT_TRUE(MensagemDe([&] { Ecf.Ativar(); }).endsWith("Comando inexistente"));
    EXPECT_FALSE(Driver().Ativo());
}

// The kind of port is checked during activation, so setting the address raises nothing by itself.
TEST_F(ImpressoraMecaf, SoPortaSerial)
{
    Ecf.SetPorta(QStringLiteral("TCP:127.0.0.1:1"));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "A impressora: Mecaf requer\nPorta Serial:  (COM1, COM2, COM3, ...)");
    EXPECT_FALSE(Ecf.Ativo());
}

// Checks the precedence of the states. A pending Z (0x20 in the first byte) wins over a closed day
// and over a pending X, and register 84 matters only when no coupon is open.
TEST_F(ImpressoraMecaf, EstadoPelosBytesDeStatus)
{
    Ativa("201");
    // The closed day counts as blocked only when register 83 holds today's date, so the clock is
    // fixed on 13/12/2026 to match the table.
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    struct Caso {
        // The first, third and fourth status bytes. The second stays zero throughout the table.
        int A, B, C;
        QByteArray Registro83, Registro84;
        TZIVoECFEstado Esperado;
    };
    const Caso casos[] = {
        {0x04, 0x00, 0x00, "13/12/26", "00", estBloqueada},
        {0x04, 0x00, 0x00, "12/12/26", "00", estLivre},  // day closed on another date
        {0x24, 0x00, 0x00, "13/12/26", "00", estRequerZ},
        {0x00, 0x80, 0x00, "", "00", estRequerX},
        {0x20, 0x80, 0x00, "", "00", estRequerZ},
        {0x01, 0x00, 0x10, "", "00", estPagamento},
        {0x01, 0x00, 0x02, "", "00", estPagamento},
        {0x01, 0x00, 0x20, "", "00", estPagamento},
        {0x01, 0x00, 0x08, "", "00", estVenda},
        {0x01, 0x00, 0x00, "", "00", estVenda},
        {0x00, 0x00, 0x00, "", "02", estRelatorio},
        {0x00, 0x00, 0x00, "", "40", estLivre},  // the rounding bit is no document
    };
    for (const Caso& c : casos) {
        // With the coupon bit 0x01 set, the fourth byte separates payment from sale: 0x02, 0x10 or
        // 0x20 mean payment, while 0x08 or zero mean the sale goes on.
        Impressora.Status(c.A, 0, c.B, c.C);
        Impressora.Registro(83, c.Registro83);
        Impressora.Registro(84, c.Registro84);
        EXPECT_EQ(Ecf.Estado(), c.Esperado) << c.A << " " << c.B << " " << c.C << " " << c.Registro84.constData();
    }
    Ecf.Desativar();
    EXPECT_EQ(Ecf.Estado(), estNaoInicializada);
}

TEST_F(ImpressoraMecaf, SinaisDoStatus)
{
    Ativa("201");
    Impressora.Status(0x40, 0x42, 0x04, 0);
    EXPECT_TRUE(Ecf.GavetaAberta());
    EXPECT_TRUE(Ecf.PoucoPapel());
    EXPECT_TRUE(Ecf.HorarioVerao());
    EXPECT_TRUE(Ecf.ChequePronto());
    // The first three bytes are the exact complements of those above, so each signal has to depend
    // on its own bit alone and ignore the others.
    Impressora.Status(0xBF, 0xBD, 0xFB, 0xFF);
    EXPECT_FALSE(Ecf.GavetaAberta());
    EXPECT_FALSE(Ecf.PoucoPapel());
    EXPECT_FALSE(Ecf.HorarioVerao());
    EXPECT_FALSE(Ecf.ChequePronto());

    // Rounding is read once per activation.
    Impressora.Registro(84, "40");
    EXPECT_TRUE(Ecf.Arredonda());
    Impressora.Registro(84, "00");
    // The register now says no, but the value kept from the first read still answers. Only the new
    // activation below reads it again.
    EXPECT_TRUE(Ecf.Arredonda());
    Ecf.Desativar();
    Ativa("201");
    EXPECT_FALSE(Ecf.Arredonda());
}

// Checks how each reader cuts its register: some hold two or three values side by side, and
// amounts are digits of cents.
TEST_F(ImpressoraMecaf, LeitoresDosRegistros)
{
    Ativa("201");
    Impressora.Resposta("33", "+000013/12/26 14:05:09");
    Impressora.Registro(83, "13/12/26");
    // Two counters of six digits: the coupon counter, then the first document number of the day.
    Impressora.Registro(82, "000045000100");
    Impressora.Registro(43, "0003");
    // Six digits are stored, but the reader gives only the last four.
    Impressora.Registro(48, "000012");
    Impressora.Registro(49, "MC12345678XYZ");
    Impressora.Registro(42, "0042");
    // The first 18 characters are the CNPJ with its punctuation, and the rest is the IE.
    Impressora.Registro(88, "12.345.678/0001-90123456789012345");
    Impressora.Registro(96, "000000000012345");
    Impressora.Registro(97, "000000000002000-");
    Impressora.Registro(39, "0000000000001234567");
    // Three amounts of fifteen digits, in the order discounts, surcharges and cancellations.
    Impressora.Registro(87, "000000000000100000000000000200000000000000300");
    // The counter is four digits that start 345 characters after the five-character reply prefix.
    Impressora.Resposta("31", "+0000" + QByteArray(345, ' ') + "0007");

    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
    EXPECT_EQ(Ecf.DataMovimento().date(), QDate(2026, 12, 13));
    EXPECT_EQ(Ecf.NumCCF(), "000045");
    EXPECT_EQ(Ecf.NumCOOInicial(), "000100");
    EXPECT_EQ(Ecf.NumCRO(), "0003");
    EXPECT_EQ(Ecf.NumECF(), "0012");
    EXPECT_EQ(Ecf.NumSerie(), "MC12345678");
    EXPECT_EQ(Ecf.NumCRZ(), "0042");
    EXPECT_EQ(Ecf.NumGNF(), "0007");
    EXPECT_EQ(Ecf.CNPJ(), "12.345.678/0001-90");
    EXPECT_EQ(Ecf.IE(), "123456789012345");
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 123.45);
    // Register 97 holds a difference and not the amount paid: 123.45 - 20.00 = 103.45 here, and
    // 123.45 + 20.00 = 143.45 without the minus.
    EXPECT_DOUBLE_EQ(Ecf.TotalPago(), 103.45);  // "-" at the end: taken from the sub-total
    Impressora.Registro(97, "000000000002000");
    EXPECT_DOUBLE_EQ(Ecf.TotalPago(), 143.45);
    EXPECT_DOUBLE_EQ(Ecf.GrandeTotal(), 12345.67);
    EXPECT_DOUBLE_EQ(Ecf.TotalDescontosISSQN(), 1);
    EXPECT_DOUBLE_EQ(Ecf.TotalAcrescimosISSQN(), 2);
    EXPECT_DOUBLE_EQ(Ecf.TotalCancelamentosISSQN(), 3);

    // Identification is cached until the next activation.
    Impressora.Registro(43, "0009");
    Impressora.Registro(88, "99.999.999/9999-99");
    EXPECT_EQ(Ecf.NumCRO(), "0003");
    EXPECT_EQ(Ecf.CNPJ(), "12.345.678/0001-90");
    Ecf.Desativar();
    Ativa("201");
    EXPECT_EQ(Ecf.NumCRO(), "0009");
    EXPECT_EQ(Ecf.CNPJ(), "99.999.999/9999-99");
}

// A reply that starts with neither "+" nor "-" raises nothing: the text reader gives an empty
// string and the amount reader zero.
TEST_F(ImpressoraMecaf, LeitorSemMaisDaNada)
{
    Ativa("201");
    Impressora.Resposta("34M41", "?0000000123");
    Impressora.Resposta("34M96", "?0000000000012345");
    EXPECT_EQ(Ecf.NumCupom(), "");
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 0);
}

}  // namespace

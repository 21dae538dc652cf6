// The Bematech driver's exchange on a pseudo-terminal: frames on the wire, the protocol
// probe, acknowledgements and retries, status bytes, variable replies and the state.

#include "BematechTeste.h"
#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"

#include <QStringList>

namespace {

// MensagemDe, used throughout, hands back the text of the error raised by the call, or "<nada>"
// when it raises none.
TEST_F(ImpressoraBematech, AtivacaoDetectaProtocoloMFDETermica)
{
    AtivaFS(true);
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().ProtocoloFS());
    EXPECT_TRUE(Ecf.MFD());
    EXPECT_TRUE(Ecf.Termica());
    EXPECT_EQ(Driver().NumVersao(), "010100");
    Ecf.Desativar();

    // The probe and the firmware register, byte for byte.
    Impressora.LimpaRecebido();
    Ecf.Ativar();
    const QList<QByteArray> q = Impressora.Quadros();
    ASSERT_GE(q.size(), 2);
    // A frame is 02h, a little-endian length, the command and a little-endian sum of the command's
    // bytes. The length counts the two sum bytes: 1Ch 13h gives length 4 and sum 2Fh.
    EXPECT_EQ(q.at(0), Bytes({0x02, 0x04, 0x00, 0x1C, 0x13, 0x2F, 0x00}));
    // Register 41 (29h) is asked with '#': three command bytes make length 5, and 1Ch + 23h + 29h
    // = 68h.
    EXPECT_EQ(q.at(1), Bytes({0x02, 0x05, 0x00, 0x1C, 0x23, 0x29, 0x68, 0x00}));
}

TEST_F(ImpressoraBematech, AtivacaoSemRegistro60FicaSemMFD)
{
    // The error status on register 60 has to be in place before activation, which is when the
    // driver tries it. The refusal must not cost the FS protocol, just the MFD and thermal marks.
    Impressora.StatusDe(QByteArray("#") + char(60), 0x04, 0x00, 1);
    AtivaFS(false);
    EXPECT_TRUE(Driver().ProtocoloFS());
    EXPECT_FALSE(Ecf.MFD());
    EXPECT_FALSE(Ecf.Termica());
}

TEST_F(ImpressoraBematech, ColunasPeloNumeroDeSerie)
{
    struct Caso {
        const char* Serie;
        int Colunas;
    };
    // Any other serial leaves the count as it was.
    for (const Caso& c : {Caso{"BE091234567", 48}, Caso{"5708123456", 40}, Caso{"BE091234567", 40}}) {
        Impressora.Registro(40, c.Serie);
        AtivaFS(false);
        EXPECT_EQ(Ecf.Colunas(), c.Colunas) << c.Serie;
        EXPECT_EQ(Ecf.NumSerie(), c.Serie);
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraBematech, ImpressoraESCFicaNoProtocoloESC)
{
    AtivaESC();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_FALSE(Driver().ProtocoloFS());
    EXPECT_EQ(Driver().NumVersao(), "0310");
    Ecf.RetornaInfoECF(QStringLiteral("14"));
    // The whole list is compared, so the query may send a single frame. The prefix is now 1Bh and
    // the sum follows it: 1Bh + 23h + 0Eh = 4Ch.
    EXPECT_EQ(Impressora.Quadros(), QList<QByteArray>{Bytes({0x02, 0x05, 0x00, 0x1B, 0x23, 0x0E, 0x4C, 0x00})});
}

TEST_F(ImpressoraBematech, RegistroDeVersaoPassaAoProtocoloFS)
{
    // The probe in FS fails, but the printer answers register 41 in ESC.
    Impressora.Acks({0x15, 0x15, 0x15});
    Impressora.RegistroBCD(41, "010100");
    Ecf.Ativar();
    ASSERT_GE(Impressora.Comandos().size(), 5);
    EXPECT_EQ(Impressora.Comandos().at(3), QByteArray("\x1B\x13"));
    // The character ')' is 29h, register 41 again, now asked with the ESC prefix.
    EXPECT_EQ(Impressora.Comandos().at(4), QByteArray("\x1B#)"));
    EXPECT_TRUE(Driver().ProtocoloFS());
    EXPECT_TRUE(Impressora.Comandos().last().startsWith('\x1C'));
}

TEST_F(ImpressoraBematech, ImpressoraMudaNaoAtiva)
{
    // Here -1 stands for no answer at all, which the message reports as ACK = 0. Twenty of them
    // are queued so that the attempts of both probes stay unanswered.
    Impressora.Acks(QList<int>(20, -1));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), QString::fromUtf8("Impressora Bematech não responde (ACK = 0)"));
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Driver().Ativo());
}

TEST_F(ImpressoraBematech, NAKReenviaEmSilencioEDepoisPergunta)
{
    AtivaFS(false);
    QStringList perguntas;
    // The handler notes the situation and the message, then answers no, so a failure that reaches
    // it ends in an error.
    Ecf.SetOnMsgRetentar([&](const QString& Mensagem, const QString& Situacao, bool& Result) {
        perguntas << Situacao + u'|' + Mensagem;
        Result = false;
    });

    // Two NAKs and then an ACK: the third send succeeds within the silent attempts, so there are
    // three frames and no question.
    Impressora.Acks({0x15, 0x15, 0x06});
    Ecf.RetornaInfoECF(QStringLiteral("14"));
    EXPECT_EQ(Impressora.Quadros().size(), 3);
    EXPECT_TRUE(perguntas.isEmpty());

    Impressora.LimpaRecebido();
    // With a third NAK the silent attempts are spent. The driver asks once, gets the no and raises
    // the error; 15h appears in the text as 21.
    Impressora.Acks({0x15, 0x15, 0x15});
    const QString erro = MensagemDe([&] { Ecf.RetornaInfoECF(QStringLiteral("14")); });
    EXPECT_EQ(erro, QString::fromUtf8("Impressora Bematech não reconheceu o Comando\r\n (ACK = 21)"));
    EXPECT_EQ(Impressora.Quadros().size(), 3);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.at(0).startsWith(QString::fromUtf8("LerACK|Impressora Bematech não reconheceu o Comando")))
        << perguntas.at(0).toStdString();

    // Each later failure of the same command asks again; a yes sends once more.
    perguntas.clear();
    Impressora.LimpaRecebido();
    // The third and the fourth NAK each raise a question, both answered yes, and the fifth send
    // meets the ACK. That makes two questions and five frames.
    Impressora.Acks({0x15, 0x15, 0x15, 0x15, 0x06});
    int vezes = 0;
    Ecf.SetOnMsgRetentar([&](const QString&, const QString&, bool& Result) { Result = ++vezes < 5; });
    Ecf.RetornaInfoECF(QStringLiteral("14"));
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(Impressora.Quadros().size(), 5);
}

TEST_F(ImpressoraBematech, StatusESC)
{
    // Coupon open: silent in the reply to the status command, an error after any other.
    Impressora.StatusDe(QByteArray(1, 0x13), 0x02, 0);
    Impressora.StatusDe(QByteArray("#") + char(14), 0x02, 0);
    AtivaESC();
    EXPECT_EQ(MensagemDe([&] { Ecf.RetornaInfoECF(QStringLiteral("14")); }),
              "Erro retornado pela Impressora: Bematech\r\n\r\nCupom aberto\r\n");

    // Both bytes decoded, ST1 before ST2 for each bit.
    Impressora.StatusDe(QByteArray("#") + char(14), 0x01, 0x01);
    EXPECT_EQ(MensagemDe([&] { Ecf.RetornaInfoECF(QStringLiteral("14")); }),
              QString::fromUtf8("Erro retornado pela Impressora: Bematech\r\n\r\nNúmero de parâmetros de CMD "
                                "inválido\r\nComando não executado\r\n"));
}

// In FS the third status byte picks the outcome, unlike ESC, where the bits of ST1 and ST2 are
// turned into texts.
TEST_F(ImpressoraBematech, StatusFS)
{
    AtivaFS(false);
    int semPapel = 0;
    // Paper end reaches the application through this event and not as an error, so the test counts
    // calls beside the message.
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    const QByteArray reg14 = QByteArray("#") + char(14);
    struct Caso {
        int ST1, ST2, ST3;
        const char* Fim;  // the end of the error raised; nullptr: none
        int SemPapel;
    };
    const Caso casos[] = {
        {0x01, 0x00, 11, nullptr, 1},                                // paper end by ST3, ST1 bit 7 clear
        {0x00, 0x01, 17, "Cupom fiscal sem item vendido\r\n", 0},  // ST3 text
        {0x00, 0x00, 17, nullptr, 0},                                // ST1 and ST2 clear: no error
        {0x01, 0x01, 250, nullptr, 0},                               // outside the table: nothing
        {0x04, 0x00, 0, nullptr, 0},                                 // ST1 bits are not decoded in FS
    };
    for (const Caso& c : casos) {
        // The handler shares one counter across the cases, so it starts from zero in each.
        semPapel = 0;
        Impressora.StatusDe(reg14, c.ST1, c.ST2, c.ST3);
        const QString erro = MensagemDe([&] { Ecf.RetornaInfoECF(QStringLiteral("14")); });
        // Only the start and the end are compared here, which leaves room for other text between
        // the heading and the ST3 line.
        if (c.Fim)
            EXPECT_TRUE(erro.startsWith("Erro retornado pela Impressora: Bematech\r\n\r\n") &&
                        erro.endsWith(QString::fromUtf8(c.Fim)))
                << erro.toStdString();
        else
            EXPECT_EQ(erro, "<nada>") << c.ST3;
        EXPECT_EQ(semPapel, c.SemPapel) << c.ST3;
    }
}

TEST_F(ImpressoraBematech, PoucoPapelNaoCortaRespostaVariavel)
{
    AtivaFS(false);
    int avisos = 0;
    Ecf.SetOnMsgPoucoPapel([&](QObject*) { ++avisos; });
    // Set after activation so that the warning comes from the reading alone. Bit 40h of ST1 is a
    // notice and not an error: the lines must still come back.
    Impressora.Status(0x40, 0x00);
    Impressora.Resposta("E", "A\nB\n", true);
    Impressora.EmPartes(2, 60);  // the status bytes come first, the text later
    QStringList linhas;
    Ecf.LeituraXSerial(linhas);
    // A driver that stopped at the status bytes would return an empty list here. Both lines must
    // arrive, with one warning for the whole reading.
    EXPECT_EQ(linhas, (QStringList{"A", "B"}));
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(Ecf.PoucoPapel());
}

TEST_F(ImpressoraBematech, RespostaVariavelComErroTerminaNoStatus)
{
    AtivaESC();
    // ST2 = 01h without any text must end the wait for a variable reply, and the error is raised
    // from the status.
    Impressora.StatusDe("E", 0x00, 0x01);  // the printer answers only the error status
    Impressora.Resposta("E", QByteArray(), true);
    EXPECT_TRUE(MensagemDe([&] {
                    QStringList linhas;
                    Ecf.LeituraXSerial(linhas);
                }).endsWith(QString::fromUtf8("Comando não executado\r\n")));
}

// The coupon flags are decided before the date: 02h and 01h win even with yesterday's movement,
// and 02h wins over 01h when both are set (03h).
TEST_F(ImpressoraBematech, EstadoPeloRegistro17EPelaData)
{
    AtivaFS(false);
    struct Caso {
        int Flags;
        const char* Movimento;  // register 27
        QTime Hora;             // the printer's clock on 14/12/2026
        TZIVoECFEstado Esperado;
    };
    // With no flags, a movement of 13/12 seen on 14/12 is still free at 02:59 and requires the Z
    // from 03:00 on. A movement of "000000" means no open day, so it stays free at 10:00.
    const Caso casos[] = {
        {0x00, "131226", QTime(2, 59), estLivre},
        {0x00, "131226", QTime(3, 0), estRequerZ},
        {0x00, "141226", QTime(10, 0), estLivre},
        {0x00, "000000", QTime(10, 0), estLivre},
        {0x02, "131226", QTime(10, 0), estPagamento},
        {0x01, "131226", QTime(10, 0), estVenda},
        {0x08, "141226", QTime(10, 0), estBloqueada},
        {0x03, "141226", QTime(10, 0), estPagamento},
    };
    for (const Caso& c : casos) {
        // Register 17 is a raw byte of flags, while 27 and 23 are digits in BCD. For the first
        // case the clock becomes "141226025900".
        Impressora.Registro(17, QByteArray(1, char(c.Flags)));
        Impressora.RegistroBCD(27, c.Movimento);
        Impressora.RegistroBCD(23, "141226" + c.Hora.toString("hhmmss"));
        EXPECT_EQ(Ecf.Estado(), c.Esperado) << c.Flags << " " << c.Movimento << " "
                                            << c.Hora.toString().toStdString();
    }
}

TEST_F(ImpressoraBematech, SoPortaSerial)
{
    // A network port is refused with the driver's own message, and the failed activation must
    // leave the component inactive.
    Ecf.SetPorta(QStringLiteral("TCP:127.0.0.1:1"));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }),
              "A impressora: Bematech requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)");
    EXPECT_FALSE(Ecf.Ativo());
}

}  // namespace

// The Daruma driver's exchange on a pseudo-terminal: frames on the wire, detection of the
// dialect and model, error fields and resends, registers and the printer's state.

#include "DarumaTeste.h"
#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"

namespace {

TEST(DarumaQuadros, EnquadraELimpa)
{
    // FS frames end in the exclusive-or of their bytes: 1C, 52, C8, 30, 38 and 32 give BC. ESC
    // commands and GS 05 end in a carriage return instead, while GS 06 takes the check byte. A
    // check byte of 1Ch is followed by a NUL, and an empty command stays empty.
    const std::pair<QByteArray, QByteArray> quadros[] = {
        {QByteArray("\x1B\xC3"), Bytes({0x1B, 0xC3, 0x0D})},
        {QByteArray("\x1CR\xC8") + "082", Bytes({0x1C, 0x52, 0xC8, 0x30, 0x38, 0x32, 0xBC})},
        {QByteArray("\x1D\x06"), Bytes({0x1D, 0x06, 0x1B})},  // check byte 1Bh, but no NUL
        {QByteArray("\x1C" "FF"), Bytes({0x1C, 0x46, 0x46, 0x1C, 0x00})},
        {QByteArray("\x1D\x05"), Bytes({0x1D, 0x05, 0x0D})},
        {QByteArray(), QByteArray()}};
    for (const auto& [cmd, quadro] : quadros)
        EXPECT_EQ(TZIVoECFDaruma::EnquadraComando(cmd), quadro) << cmd.toHex().toStdString();

    // A usable reply runs from its colon to the carriage return. Noise before it and a doubled
    // colon are dropped. Without a colon, or without a return after it, the result is empty, so a
    // partial reply is not taken for an answer.
    const std::pair<QByteArray, QByteArray> respostas[] = {
        {"\x06::12\r", ":12\r"}, {":12", ""}, {"ab\r:cd", ""}, {"x:E19\r", ":E19\r"}, {"sem", ""}};
    for (const auto& [bytes, limpa] : respostas)
        EXPECT_EQ(TZIVoECFDaruma::LimpaResposta(bytes), limpa) << bytes.toStdString();
}

TEST(DarumaQuadros, TabelasDeErros)
{
    EXPECT_EQ(TZIVoECFDaruma::DescricaoErro(38), QString::fromUtf8("Forma de pagamento selecionada não é válida"));
    EXPECT_EQ(TZIVoECFDaruma::DescricaoErroEstendido(302), QString::fromUtf8("Modalidade de Transporte inválida"));
    EXPECT_EQ(TZIVoECFDaruma::DescricaoErroEstendido(250), QString::fromUtf8("Erro não documentado"));
    EXPECT_EQ(TZIVoECFDaruma::DescricaoErroEstendido(184), QString::fromUtf8("Parâmetro só pode ser \"A\" ou \"T\""));
    EXPECT_EQ(TZIVoECFDaruma::DescricaoErroEstendido(104), QString::fromUtf8("Overflou no valor do desconto ou acréscimo"));
    EXPECT_EQ(DescricaoErroEscECFDaruma(0, 13), QString::fromUtf8("Faltam parâmetros obrigató ios na MF"));
    EXPECT_EQ(DescricaoErroEscECFDaruma(9, 94), QString::fromUtf8("Ítem ainda nã   foi registrado"));
    EXPECT_EQ(DescricaoErroEscECFDaruma(0, 2), QString::fromUtf8("Erro não catalogado!"));
    // Pins the size of the list of printing commands; adding or removing one means changing this
    // number too.
    EXPECT_EQ(TZIVoECFDaruma::ComandosImpressao().size(), 23);
}

TEST_F(ImpressoraDaruma, DeteccaoMFD)
{
    struct Caso {
        const char* Codigo;
        TZIVoModelosDaruma Modelo;
        const char* Nome;
        const char* Decimais;
        int Qtd, Preco;
    };
    // The two digits of register 139 are the decimals of quantity and of price, so "21" gives 2
    // and 1. A value that is not digits falls back to 3 and 2, and an unknown model code still
    // activates, with an undefined model and no name.
    const Caso casos[] = {{"010053", fs600, "FS-600", "32", 3, 2},
                          {"010062", fsMACH3, "MACH3", "21", 2, 1},
                          {"019999", fsIndefinido, "", "x", 3, 2}};
    Impressora.Registro(83, "01.02");
    for (const Caso& c : casos) {
        Impressora.Registro(82, c.Codigo);
        Impressora.Registro(139, c.Decimais);
        // Drops the frames of the previous case, so the checks below see this activation alone.
        Impressora.LimpaRecebido();
        Ecf.Ativar();
        EXPECT_TRUE(Ecf.Ativo());
        EXPECT_EQ(Driver().ModeloDaruma(), c.Modelo) << c.Codigo;
        EXPECT_EQ(Driver().SubModeloECF(), c.Nome);
        EXPECT_TRUE(Ecf.MFD());
        EXPECT_TRUE(Ecf.Termica());
        EXPECT_EQ(Driver().NumVersao(), "01.02");
        EXPECT_EQ(Driver().DecimaisQtd(), c.Qtd) << c.Codigo;
        EXPECT_EQ(Driver().DecimaisPreco(), c.Preco) << c.Codigo;
        // The register read goes out framed with its check byte; the printer is put on line.
        EXPECT_TRUE(Impressora.Quadros().contains(Bytes({0x1C, 0x52, 0xC8, 0x30, 0x38, 0x32, 0xBC})));
        EXPECT_TRUE(Impressora.Quadros().contains(Bytes({0x1D, 0x08, 0x0D})));
        // The next case changes the registers, which are read again on activation.
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraDaruma, DeteccaoESC)
{
    struct Caso {
        TDialetoDaruma Dialeto;
        const char* Identificacao;
        const char* Versao;
        TZIVoModelosDaruma Modelo;
        const char* Nome;
    };
    // The identification is translated into a version, ":10043" becoming "345", and the version
    // selects the model. An unknown one is kept as it came, and the activation still succeeds.
    const Caso casos[] = {{ddESC, ":10043", "345", fs345, "FS-345"},
                          {ddESC, ":10033", "315", fs315, "FS-315"},
                          {ddFS2000, ":10004", "2000", fs2000, "FS-2000"},
                          {ddESC, ":77777", "77777", fsIndefinido, ""}};
    for (const Caso& c : casos) {
        Impressora.Resposta(QByteArray("\x1B\xC3"), c.Identificacao);
        Ativa(c.Dialeto);
        EXPECT_EQ(Driver().NumVersao(), c.Versao);
        EXPECT_EQ(Driver().ModeloDaruma(), c.Modelo);
        EXPECT_EQ(Driver().SubModeloECF(), c.Nome);
        EXPECT_FALSE(Ecf.MFD());
        EXPECT_EQ(Driver().RetornaInfoECF("14"), QByteArray());  // no registers
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraDaruma, ImpressoraMudaNaoAtiva)
{
    // With no reply the activation must raise and leave both the component and the driver
    // inactive, not half open.
    Impressora.Mudo(true);
    EXPECT_NE(MensagemDe([&] { Ecf.Ativar(); }), "<nada>");
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Driver().Ativo());
}

TEST_F(ImpressoraDaruma, ErrosDasRespostas)
{
    int poucoPapel = 0, semPapel = 0;
    // Paper conditions are reported through these two events and not as exceptions, so each case
    // below counts calls as well as looking for an error.
    Ecf.SetOnMsgPoucoPapel([&](QObject*) { ++poucoPapel; });
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    struct Caso {
        QByteArray Comando, Resposta;
        const char* FimDoErro;  // nullptr: no error
        int PoucoPapel, SemPapel;
    };
    // ESC replies hold a two-digit error after the E. FS replies hold error, extended error and
    // warning: ":0130200" is error 01, extended 302, warning 00, and both texts appear. ":0000001"
    // has just warning 01, a low-paper notice, and ":0107200" turns into the out-of-paper event
    // without an exception.
    const Caso casos[] = {
        {"\x1B" "A", ":E19", "\r\n\r\nMemória fiscal vazia", 0, 0},
        {"\x1B" "A", ":E21", nullptr, 1, 0},
        {"\x1B" "A", ":E77", "Erro retornado pelo ECF: 77", 0, 0},
        {"\x1C" "FF", ":0000001", nullptr, 1, 0},
        {"\x1C" "FF", ":0007200", nullptr, 0, 0},  // no error: the extended code alone is nothing
        {"\x1C" "FF", ":0107200", nullptr, 0, 1},
        {"\x1C" "FF", ":0130200",
         "Comando disponível somente em modo de Intervenção Técnica\r\nErro estendido (302 -> Modalidade de "
         "Transporte inválida)",
         0, 0},
    };
    Ativa(ddMFD);
    for (const Caso& c : casos) {
        poucoPapel = semPapel = 0;
        // Moves the test clock. Without the jump, the second low-paper case would fall inside the
        // pause and its notice would not be counted.
        RelogioTeste().Avanca(60000);  // past the pause between low-paper notices
        Impressora.Resposta(c.Comando, c.Resposta);
        QByteArray r;
        // The reply is kept through the reference; it has a value to compare when no error was
        // raised.
        const QString erro = MensagemDe([&] { r = Driver().EnviaComando(c.Comando); });
        if (c.FimDoErro) {
            // The start and the end are compared apart, as the text between them varies with the
            // command.
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Erro retornado pela Impressora: Daruma\r\n\r\n")))
                << erro.toStdString();
            EXPECT_TRUE(erro.endsWith(QString::fromUtf8(c.FimDoErro))) << erro.toStdString();
        } else {
            EXPECT_EQ(erro, "<nada>") << c.Resposta.toStdString();
            EXPECT_EQ(r, c.Resposta + '\r');
        }
        EXPECT_EQ(poucoPapel, c.PoucoPapel) << c.Resposta.toStdString();
        EXPECT_EQ(semPapel, c.SemPapel) << c.Resposta.toStdString();
    }
}

TEST_F(ImpressoraDaruma, FS2000IgnoraErro08)
{
    Ativa(ddFS2000);
    // The error number here is the 08 after a leading zero. The second reply puts 19 in the same
    // place, to show that other errors are still raised.
    Impressora.Resposta("\x1B" "A", ":0080000");
    EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("\x1B" "A"); }), "<nada>");
    Impressora.Resposta("\x1B" "A", ":0190000");
    EXPECT_TRUE(MensagemDe([&] { Driver().EnviaComando("\x1B" "A"); }).endsWith(QString::fromUtf8("Memória fiscal vazia")));
}

TEST_F(ImpressoraDaruma, AvisoOcupadoReenvia)
{
    Ativa(ddMFD);
    // The last two digits are warning 40, meaning busy. The nine queued replies are used up before
    // the fixed one set below.
    Impressora.Respostas("\x1C" "FF", QList<QByteArray>(9, ":0000040"));
    Impressora.Resposta("\x1C" "FF", ":0000000OK");
    EXPECT_EQ(Driver().EnviaComando("\x1C" "FF"), ":0000000OK\r");
    // Nine busy answers and the good one: the same command went out ten times.
    EXPECT_EQ(Impressora.Quadros().size(), 10);

    // Ten in a row: the command was not carried out.
    Impressora.LimpaRecebido();
    Impressora.Respostas("\x1C" "FF", QList<QByteArray>(10, ":0000040"));
    EXPECT_NE(MensagemDe([&] { Driver().EnviaComando("\x1C" "FF"); }), "<nada>");
    // Ten attempts is the limit; after that the caller gets an error instead of a busy reply taken
    // for success.
    EXPECT_EQ(Impressora.Quadros().size(), 10);

    // Error 35 is resent too; the last attempt's error is raised.
    Impressora.LimpaRecebido();
    // Here 35 stands in the error field, not the warning field.
    Impressora.Respostas("\x1C" "FF", QList<QByteArray>(10, ":3500000"));
    EXPECT_TRUE(MensagemDe([&] { Driver().EnviaComando("\x1C" "FF"); }).endsWith("Erro retornado pelo ECF: 35"));
    EXPECT_EQ(Impressora.Quadros().size(), 10);
}

TEST_F(ImpressoraDaruma, Registradores)
{
    Ativa(ddMFD);
    // Numbers out of range are refused before anything is sent, as the empty frame list below
    // confirms. The message repeats its %1, and a single arg() fills both places.
    for (const char* n : {"0", "579"})
        EXPECT_EQ(MensagemDe([&] { Driver().RetornaInfoECF(n); }),
                  QString::fromUtf8("Não existe nenhum Informação com o Registrador: %1(%1)").arg(n));
    EXPECT_TRUE(Impressora.Quadros().isEmpty());

    // The length 6 is given because the value holds a NUL that would otherwise end it. The literal
    // is split so that the NUL and the "3" are not read as the octal escape \03.
    Impressora.Registro(7, QByteArray(" 12\0" "3 ", 6));
    // The NUL becomes a blank and the outer blanks are trimmed.
    EXPECT_EQ(Driver().RetornaInfoECF("7"), "12 3");
    // The register number is zero-filled to three digits.
    EXPECT_EQ(Impressora.Quadros(), QList<QByteArray>{TZIVoECFDaruma::EnquadraComando(QByteArray("\x1CR\xC8") + "007")});

    // A reply that never echoes the register.
    Impressora.LimpaRecebido();
    // A register reply has to repeat the number asked for. This one does not, so the driver asks
    // three times and then raises.
    Impressora.Resposta(QByteArray("\x1CR\xC8") + "050", ":XYZ");
    EXPECT_EQ(MensagemDe([&] { Driver().RetornaInfoECF("50"); }),
              QString::fromUtf8("Resposta do ECF inválida para o Registrador: 050"));
    EXPECT_EQ(Impressora.Quadros().size(), 3);
}

TEST_F(ImpressoraDaruma, EstadoPorDialeto)
{
    const QByteArray gs06("\x1D\x06"), gs05("\x1D\x05"), gsFF("\x1D\xFF");
    const QByteArray escEF("\x1B\xEF"), escEB("\x1B\xEB");
    struct Caso {
        TDialetoDaruma Dialeto;
        const char *Reg56, *Reg57;
        // Replies queued for each command, used in order.
        QList<std::pair<QByteArray, QList<QByteArray>>> Respostas;
        TZIVoECFEstado Esperado;
    };
    // The MFD dialect asks register 56 first, and register 57 then tells payment ("2") from sale
    // ("1"). With 56 at "0" the GS 06 status decides; an unreadable one is asked again up to three
    // times, so the fourth queued reply, ":0008", is not reached and the state is unknown. The
    // other dialects start from ESC EF or ESC EB and turn to GS FF or GS 05 when no document is
    // open.
    const Caso casos[] = {
        {ddMFD, "1", "2", {}, estPagamento},
        {ddMFD, "1", "1", {}, estVenda},
        {ddMFD, "2", "0", {}, estNaoFiscal},
        {ddMFD, "4", "0", {}, estRelatorio},
        {ddMFD, "0", "0", {{gs06, {":0008"}}}, estBloqueada},
        {ddMFD, "0", "0", {{gs06, {":0004"}}}, estRequerZ},
        {ddMFD, "0", "0", {{gs06, {":000X", ":000X", ":0000"}}}, estLivre},
        {ddMFD, "0", "0", {{gs06, {":000X", ":000X", ":000X", ":0008"}}}, estDesconhecido},
        {ddESC, "", "", {{escEF, {":0000001"}}}, estVenda},
        {ddESC, "", "", {{escEF, {":0000003"}}}, estRelatorio},
        {ddESC, "", "", {{escEF, {":0000002"}}, {gsFF, {":000004"}}}, estLivre},
        {ddESC, "", "", {{escEF, {":0000002"}}, {gsFF, {":0000000"}}}, estRequerX},
        {ddESC, "", "", {{escEF, {":0000002"}}, {gsFF, {":000006"}}}, estBloqueada},
        {ddFS2000, "", "", {{escEB, {":000007"}}}, estPagamento},
        {ddFS2000, "", "", {{escEB, {":000002"}}}, estRelatorio},
        {ddFS2000, "", "", {{escEB, {":000000"}}, {gs05, {":0004"}}}, estBloqueada},
        {ddFS2000, "", "", {{escEB, {":000000"}}, {gs05, {":0002"}}}, estLivre},
        {ddFS2000, "", "", {{escEB, {":000000"}}, {gs05, {":0000"}}}, estRequerX},
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& c = casos[i];
        Impressora.Registro(56, c.Reg56);
        Impressora.Registro(57, c.Reg57);
        // Plain status replies for the activation, which would otherwise meet what the previous
        // case left.
        Impressora.Resposta(gs06, ":0000");
        Impressora.Resposta(gs05, ":0002");
        Impressora.Resposta(gsFF, ":000004");
        Ativa(c.Dialeto);
        // Queued after the activation, so that its own polls cannot use up the replies meant for
        // Estado.
        for (const auto& [cmd, respostas] : c.Respostas)
            Impressora.Respostas(cmd, respostas);
        EXPECT_EQ(Ecf.Estado(), c.Esperado) << "caso " << i;
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraDaruma, GavetaEPoucoPapel)
{
    struct Caso {
        TDialetoDaruma Dialeto;
        const char* Status;
        bool Gaveta, Pouco;
    };
    // Each status digit is a group of flags. In the ESC dialect 8 in the first digit is the open
    // drawer, and 1 in either the first or the second digit is low paper. The same 8 marks the
    // drawer on the FS2000.
    const Caso casos[] = {{ddESC, ":8000", true, false}, {ddESC, ":0100", false, true}, {ddESC, ":1000", false, true},
                          {ddFS2000, ":8000", true, false},
                          {ddMFD, ":0000", false, false}};
    for (const Caso& c : casos) {
        Ativa(c.Dialeto);
        // The FS2000 reports through GS 05, while the other cases set the reply of GS FF.
        Impressora.Resposta(c.Dialeto == ddFS2000 ? QByteArray("\x1D\x05") : QByteArray("\x1D\xFF"), c.Status);
        EXPECT_EQ(Ecf.GavetaAberta(), c.Gaveta) << c.Status;
        EXPECT_EQ(Ecf.PoucoPapel(), c.Pouco) << c.Status;
        Ecf.Desativar();
    }
}

}  // namespace

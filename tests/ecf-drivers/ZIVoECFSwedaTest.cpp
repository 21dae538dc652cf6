// The Sweda driver's exchange on a pseudo-terminal: frames on the wire, reply
// classification, the printing wait, detection of model and generation, the state from
// the status reply, the readers and the block reports.

#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SwedaTeste.h"
#include "Textos.h"

#include <QStringList>

#include <chrono>
#include <thread>

namespace {

// Closes the messages of the ".-P" replies in the table below; an error worded by the printer
// itself, such as "Item inexistente", comes without it.
const QString Verifique = QString::fromUtf8(
    "\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n- Os cabos estão conectados ?");

TEST_F(ImpressoraSweda, QuadroNoFioEPurgaAntesDeCadaComandoMenosMaisMais)
{
    Ativa('C', "1.2");
    Driver().EnviaComando("28");
    // The frame is ESC, a full stop, the command and a closing brace; no checksum or length is
    // added.
    EXPECT_EQ(Impressora.Quadros(), QList<QByteArray>{QByteArray("\x1B\x2E\x32\x38\x7D")});

    // Stray bytes waiting in the port are purged before a command, but not before "++".
    Impressora.Responde("10", ".+0010}");
    Impressora.Responde("++", ".+0011}");
    // The pause after the stray bytes lets them reach the driver's side of the port first. Without
    // it they could arrive after the purge and the first check would fail by chance.
    Serial.Envia("LIXO");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Driver().EnviaComando("10"), ".+0010}");
    Serial.Envia("LIXO");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // "++" asks for the next blocks of a report, as RelatorioEmBlocos shows; what already waits in
    // the port is kept and comes back in front of the reply.
    EXPECT_EQ(Driver().EnviaComando("++"), "LIXO.+0011}");
}

TEST_F(ImpressoraSweda, ClassificacaoDaResposta)
{
    struct Caso {
        char Letra;
        const char* Resposta;
        const char* Erro;  // after "Erro retornado pela Impressora: <modelo>\r\n\r\n"; null: no error
        bool Verifique;
    };
    // A reply ".-P" with just three digits is read as a whole code: 002, 006, or an empty text for
    // 000. With a status after it, the digits count by position, from 1 at the full stop: P100 has
    // its 1 at position 4, P020 its 2 at position 5 and P006 its 6 at position 6. So 006 yields a
    // different message in each form.
    const Caso casos[] = {
        {'C', ".-P002}", "Comando não foi enviado a Impressora.", true},
        {'C', ".-P006}", "Não foi recebida a resposta da Impressora.", true},
        {'C', ".-P000}", "", true},
        {'C', ".-P100 0000}", "Impressora fora de linha\r\n", true},
        {'C', ".-P020 0000}", "Time-out de Transmissao\r\n", true},
        {'C', ".-P006 0000}", "Impressora não está pronta para aceitar novo comando\r\n", true},
        {'C', ".-P010 0000}", "Impressora fora de linha\r\n", true},
        {'B', ".-P010 0000}", nullptr, false},  // position 5 means nothing on model B
        {'B', ".-P060 0000}", nullptr, false},
        {'C', ".-0001Item inexistente}", "Item inexistente", false},
        {'C', ".+0042}", nullptr, false},
    };
    for (const Caso& c : casos) {
        Ativa(c.Letra, "1.2");
        Impressora.Responde("10", c.Resposta);
        // MensagemDe gives the text of the error raised, or "<nada>" when the call ends normally.
        const QString erro = MensagemDe([&] { Driver().EnviaComando("10"); });
        if (!c.Erro)
            EXPECT_EQ(erro, "<nada>") << c.Resposta;
        else
            EXPECT_EQ(erro, QStringLiteral("Erro retornado pela Impressora: ") + Ecf.ModeloStr() +
                                QStringLiteral("\r\n\r\n") + QString::fromUtf8(c.Erro) +
                                (c.Verifique ? Verifique : QString()))
                << c.Resposta;
        // Model and generation are detected during the activation, so each case has to close the
        // driver before the next letter is tried.
        Ecf.Desativar();
    }
}

// A 5 at position 6 of the reply concerns the paper, and the last four digits, the sequence, tell
// the two situations apart. After 0007, a reply with 0008 is a low-paper warning on a command that
// was carried out; after 0009, another 0009 means the command did not advance. Neither raises:
// both calls are made without catching an error.
TEST_F(ImpressoraSweda, PoucoPapelEFimDePapelPelaSequencia)
{
    Ativa('C', "1.2");
    int pouco = 0, fim = 0;
    Driver().OnMsgPoucoPapel = [&](QObject*) { ++pouco; };
    Driver().OnErrorSemPapel = [&](QObject*) { ++fim; };

    // The sequence of the reply differs from the last positive one: the command ran.
    Impressora.Enfileira("10", {".+0007}", ".-P00500" "0008}"});
    // The first call sets the reference: its positive reply gives the sequence the second is
    // compared with.
    Driver().EnviaComando("10");
    EXPECT_EQ(Driver().EnviaComando("10"), ".-P00500" "0008}");
    EXPECT_EQ(pouco, 1);
    EXPECT_EQ(fim, 0);

    // The same sequence: the paper ended.
    Impressora.Enfileira("10", {".+0009}", ".-P00500" "0009}"});
    Driver().EnviaComando("10");
    Driver().EnviaComando("10");
    EXPECT_EQ(fim, 1);
}

TEST_F(ImpressoraSweda, EsperaMinimaDeImpressaoPeloTimeOut)
{
    struct Caso {
        char Letra;
        int TimeOut;
        int Segundos;
    };
    // The expected waits fit a fifth of the time-out with a ceiling of ten seconds: 30 gives 6,
    // 200 would give 40 and is held at 10, and 3 stays under one second. The letter H printer has
    // no minimum, so the same 30 gives 0.
    for (const Caso& c : {Caso{'C', 3, 0}, Caso{'C', 30, 6}, Caso{'C', 200, 10}, Caso{'H', 30, 0}}) {
        Ativa(c.Letra, "1.2");
        Ecf.SetTimeOut(c.TimeOut);
        Driver().SetAguardaImpressao(true);
        // The test clock is set back so that the time slept counts from this command, not from the
        // activation.
        RelogioTeste().Ajusta(TRelogioTeste::Inicio());
        Driver().EnviaComando("10");
        const qint64 dormido = RelogioTeste().TempoDormido();
        EXPECT_GE(dormido, c.Segundos * 1000) << c.TimeOut;
        // The margin of one second leaves room for the short pauses around the command itself.
        EXPECT_LT(dormido, c.Segundos * 1000 + 1000) << c.TimeOut;
        // The poll went straight to the port: "23" after the command, never logged as one.
        EXPECT_EQ(Impressora.Comandos().mid(0, 2), (QList<QByteArray>{"10", "23"})) << c.TimeOut;
        Ecf.Desativar();
        // The time-out is restored before the next activation, which would otherwise run with the
        // value of the previous case.
        Ecf.SetTimeOut(1);
    }
}

// A refused command prints nothing, so the "23" poll is not sent in spite of the request to wait.
// The request is also cleared, otherwise the next command would inherit it.
TEST_F(ImpressoraSweda, RespostaRecusadaNaoEsperaImpressao)
{
    Ativa('C', "1.2");
    Ecf.SetTimeOut(30);
    Impressora.Responde("10", ".-0001Erro}");
    Driver().SetAguardaImpressao(true);
    EXPECT_NE(MensagemDe([&] { Driver().EnviaComando("10"); }), "<nada>");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"10"});
    EXPECT_FALSE(Driver().AguardaImpressao());
}

TEST_F(ImpressoraSweda, DeteccaoDeModeloEGeracao)
{
    struct Caso {
        char Letra;
        const char* Versao;
        TZIVoECFSwedaVersao Geracao;
        bool Arredonda;
        const char* Modelo;
    };
    const Caso casos[] = {
        {'B', "1.0", swdB, true, "Sweda 7000-I / 9000-I (B)"},
        {'B', "1.A", swdB, true, "Sweda 7000-I / 9000-I (B)"},
        {'B', "1.1", swdB, false, "Sweda 7000-I / 9000-I (B)"},
        {'B', "1.2", swdC, false, "Sweda 7000-I / 9000-I (C)"},
        {'B', "0.9", swdA, true, "Sweda 7000-I / 9000-I (A)"},
        {'C', "1.1", swdB, false, "Sweda 7000-II / 9000-IIE (B)"},
        {'F', "1.0", swdD, false, "Sweda 9000-IIIE (D)"},
        {'Z', "1.0", swdST, false, "Sweda ??? (ST)"},
    };
    for (const Caso& c : casos) {
        Ativa(c.Letra, c.Versao);
        EXPECT_TRUE(Ecf.Ativo()) << c.Letra << c.Versao;
        EXPECT_EQ(Driver().VersaoSweda(), c.Geracao) << c.Letra << c.Versao;
        EXPECT_EQ(Driver().Arredonda(), c.Arredonda) << c.Letra << c.Versao;
        EXPECT_EQ(Ecf.ModeloStr(), c.Modelo) << c.Letra << c.Versao;
        // In these cases the MFD flag follows from the generation alone: it is set for ST and
        // clear for the others.
        EXPECT_EQ(Ecf.MFD(), c.Geracao == swdST) << c.Letra << c.Versao;
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, ImpressoraSTLeVersaoDo27H)
{
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05    "}}));
    Ativa('H', "1.0");
    EXPECT_EQ(Driver().VersaoSweda(), swdST);
    EXPECT_TRUE(Ecf.MFD());
    EXPECT_EQ(Driver().SubModeloECF(), "ST100");
    // The version is returned at its full width of 12 characters, trailing blanks included, so a
    // caller comparing it has to trim.
    EXPECT_EQ(Driver().NumVersao(), "01.00.05    ");
}

TEST_F(ImpressoraSweda, SemLetraDeModeloNaoAtiva)
{
    // The "271" reply is positive but ends before the model letter, and the valid version in "27G"
    // does not make up for it.
    Impressora.Responde("271", ".+C0001}");
    Impressora.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{28, "1.1"}}));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora Sweda");
    // The failure must leave both the component and the driver inactive, not just raise.
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Driver().Ativo());
}

// A status reply of a printer from generation B on (document letter at 10), with the
// "!" at 60.
QByteArray Status28(char Letra, const QByteArray& Nome, const QByteArray& Subtotal, const QByteArray& Restante,
                    const QByteArray& NaoFiscal, char FlagX, char FlagDia)
{
    // The fields from 112 on are adjacent: 12 digits, 12 digits, then the two one-character flags
    // at 136 and 137. The name has to be eight characters for the layout to hold.
    return TSwedaFalsa::Texto(".+0000000", {{10, QByteArray(1, Letra) + Nome},
                                            {36, Subtotal},
                                            {60, "!2512131430N"},
                                            {112, Restante},
                                            {124, NaoFiscal},
                                            {136, QByteArray(1, FlagX) + FlagDia}},
                              140);
}

TEST_F(ImpressoraSweda, EstadoPeloStatus)
{
    const QByteArray zero("000000000000"), dez("000000001000");
    struct Caso {
        QByteArray Resposta;
        TZIVoECFEstado Estado;
    };
    // The flags settle the states that need a Z or an X. For an open document (letter A) the name
    // decides, helped by the amounts: N.FISCAL with 10.00 in its own field is a non-fiscal receipt
    // and with zero a report, and VENDAS with 10.00 still at 112 is a sale, with zero there a
    // payment. A reply too short or a name not listed gives the unknown state.
    const Caso casos[] = {
        {".+0000C}", estDesconhecido},
        {Status28('C', "        ", zero, zero, zero, ' ', 'F'), estRequerZ},
        {Status28('c', "        ", zero, zero, zero, ' ', 'S'), estBloqueada},
        {Status28('E', "        ", zero, zero, zero, 'F', ' '), estRequerX},
        {Status28('C', "        ", zero, zero, zero, ' ', ' '), estLivre},
        {Status28('A', "N.FISCAL", zero, zero, dez, ' ', ' '), estNaoFiscal},
        {Status28('A', "N.FISCAL", zero, zero, zero, ' ', ' '), estRelatorio},
        {Status28('A', "LEIT. X ", zero, zero, zero, ' ', ' '), estRelatorio},
        {Status28('A', "VENDAS  ", dez, zero, zero, ' ', ' '), estPagamento},
        {Status28('A', "VENDAS  ", dez, dez, zero, ' ', ' '), estVenda},
        {Status28('A', "XYZ     ", zero, zero, zero, ' ', ' '), estDesconhecido},
    };
    Ativa('C', "1.2");
    for (const Caso& c : casos) {
        Impressora.Responde("28", c.Resposta);
        EXPECT_EQ(Ecf.Estado(), c.Estado) << c.Resposta.constData();
    }
    Ecf.Desativar();
    // Once deactivated, the driver answers with the uninitialised state whatever the last status
    // reply said.
    EXPECT_EQ(Driver().Estado(), estNaoInicializada);
}

TEST_F(ImpressoraSweda, DataHoraSubtotalEHorarioDeVerao)
{
    Ativa('C', "1.2");
    // Here the "!" is at 40 and not at 60, yet the subtotal still begins 24 positions before it
    // (16 and 40, as 36 and 60 in Status28). The driver therefore has to locate these fields from
    // the "!". After it come day, month, year, hour and minute, then S for summer time.
    Impressora.Responde("28", TSwedaFalsa::Texto(".+0000000", {{16, "000000012345"}, {40, "!2512131430S"}}));
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2013, 12, 25), QTime(14, 30, 0)));
    EXPECT_TRUE(Driver().HorarioVerao());
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 123.45);

    Impressora.Responde("28", ".+0000C}");
    EXPECT_FALSE(Driver().DataHora().isValid());
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 0);
}

TEST_F(ImpressoraSweda, ContadoresETotaisDosRegistros)
{
    Ativa('C', "1.2");
    // Most values come straight from one field. Exceptions: the cancellations add two of them,
    // 1.00 at 61 and 0.25 at 77, to 1.25, and the remaining reductions are 3693 less the Z
    // counter, so 12 leaves 3681. Four-digit counters are widened to six: 0123 is returned as
    // 000123.
    Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{8, "140324"},
                                                              {14, "0123"},
                                                              {20, "00000000001234567"},
                                                              {41, "0012"},
                                                              {45, "000000010050"},
                                                              {61, "000000000100"},
                                                              {77, "000000000025"},
                                                              {93, "000000000310"},
                                                              {117, "00070009"},
                                                              {125, "C"}}));
    // The last total has letters among its digits, and a field that is not a number counts as zero
    // instead of raising.
    Impressora.Responde("273", TSwedaFalsa::Texto(".+C0003", {{13, "SW1234567"},
                                                              {22, "000000000000"},
                                                              {34, "000000001050"},
                                                              {46, "0000000000xx"}}));
    EXPECT_EQ(Driver().NumCRZ(), "0012");
    EXPECT_EQ(Driver().NumReducoesZRestantes(), "3681");
    EXPECT_EQ(Driver().NumCupom(), "000123");
    EXPECT_EQ(Driver().NumCCF(), "000009");
    EXPECT_EQ(Driver().NumGNF(), "000007");
    EXPECT_EQ(Driver().DataMovimento(), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), 12345.67);
    EXPECT_DOUBLE_EQ(Driver().VendaBruta(), 100.50);
    EXPECT_DOUBLE_EQ(Driver().TotalCancelamentos(), 1.25);
    EXPECT_DOUBLE_EQ(Driver().TotalDescontos(), 3.10);
    EXPECT_EQ(Driver().NumSerie(), "SW1234567");
    EXPECT_DOUBLE_EQ(Driver().TotalIsencao(), 0);
    EXPECT_DOUBLE_EQ(Driver().TotalNaoTributado(), 10.50);
    EXPECT_DOUBLE_EQ(Driver().TotalSubstituicaoTributaria(), 0);

    // An unreadable register: the movement date is none, not today, and no Z is counted.
    Impressora.Responde("271", ".+X0001}");
    EXPECT_EQ(Driver().NumReducoesZRestantes(), "3693");
    EXPECT_FALSE(Driver().DataMovimento().isValid());
}

TEST_F(ImpressoraSweda, ContadorDaMFDTentaTresVezes)
{
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    Ativa('H', "1.0");
    // The activation needed a good reply, so the bad one is set only after it.
    Impressora.Responde("27H", ".+X000H}");
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    EXPECT_EQ(Driver().NumCupom(), "");
    // Three attempts are made before an empty text is returned, with pauses that add up to at
    // least 300 ms on the test clock.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"27H", "27H", "27H"}));
    EXPECT_GE(RelogioTeste().TempoDormido(), 300);

    // The field at 49 holds three six-digit counters in a row: GNF, GRG and CCF. The coupon number
    // stands apart, at 73.
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{49, "000011000022000033"}, {73, "000044"}}));
    EXPECT_EQ(Driver().NumCupom(), "000044");
    EXPECT_EQ(Driver().NumGNF(), "000011");
    EXPECT_EQ(Driver().NumGRG(), "000022");
    EXPECT_EQ(Driver().NumCCF(), "000033");
}

TEST_F(ImpressoraSweda, CROEmCacheAteANovaAtivacao)
{
    Impressora.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{16, "0003"}, {28, "1.2"}}));
    Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{125, "C"}}));
    Ecf.Ativar();
    // The activation itself asks for "27G", so the record is emptied to count just the reads made
    // by NumCRO.
    Impressora.LimpaRecebido();
    EXPECT_EQ(Driver().NumCRO(), "0003");
    EXPECT_EQ(Driver().NumCRO(), "0003");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"27G"});

    Ecf.Desativar();
    // The new number is given while the driver is closed; reading 0004 afterwards proves that
    // activating drops the cached 0003.
    Impressora.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{16, "0004"}, {28, "1.2"}}));
    Ecf.Ativar();
    EXPECT_EQ(Driver().NumCRO(), "0004");
}

TEST_F(ImpressoraSweda, DonosDoEquipamento)
{
    Ativa('C', "1.2");
    // Replies 29H to 29K describe up to four owners in turn, and the current one is the last with
    // data: 29J is blank and 29K is no table, so the second, 0002, is chosen. CNPJ, IE and IM are
    // then taken from that same reply.
    Impressora.Responde("29H", TSwedaFalsa::Texto(".+T000H", {{8, "11222333000181"}, {30, "IE-H"}, {51, "IM-H"}}));
    Impressora.Responde("29I", TSwedaFalsa::Texto(".+T000I", {{8, "44555666000172"}, {30, "IE-I"}, {51, "IM-I"}}));
    Impressora.Responde("29J", TSwedaFalsa::Texto(".+T000J", {{8, ""}}, 70));
    Impressora.Responde("29K", ".-0001Erro}");
    // A refused read is raised to the caller, unlike the positive reply without a table set next,
    // which just counts as no owner.
    EXPECT_NE(MensagemDe([&] { Driver().UsuarioAtual(); }), "<nada>");
    Impressora.Responde("29K", ".+X000K}");
    EXPECT_EQ(Driver().UsuarioAtual(), "0002");
    // The field runs from 8 to 29, so the 14 digits come back with eight blanks after them.
    EXPECT_EQ(Driver().CNPJ(), "44555666000172        ");
    EXPECT_EQ(Trim(Driver().IE()), "IE-I");
    EXPECT_EQ(Trim(Driver().IM()), "IM-I");
}

// The reply to "15" is already the first block and each "++" fetches more until ".]}" arrives. One
// answer may hold several blocks, so two "++" are enough for three more lines. The sign and the
// four-digit sequence are removed from each line.
TEST_F(ImpressoraSweda, RelatorioEmBlocos)
{
    Ativa('C', "1.2");
    Impressora.Responde("15", ".+0001LINHA 1}");
    Impressora.Enfileira("++", {".+0002LINHA 2}.+0003LINHA 3}", ".+0004LINHA 4}.]}"});
    QStringList linhas;
    Driver().LerRelatorioSerial("15", linhas);
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2", "LINHA 3", "LINHA 4"}));
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"15", "++", "++"}));
    EXPECT_FALSE(Driver().Retentar());

    // A block refused: the report is stopped and what came is kept.
    Impressora.LimpaRecebido();
    Impressora.Enfileira("++", {".+0002LINHA 2}", ".-0001Erro}"});
    // The list still has the four lines of the first report and is emptied at the start. The
    // refusal does not raise; "41" is what stops the report on the printer.
    Driver().LerRelatorioSerial("15", linhas);
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2"}));
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"15", "++", "++", "41"}));
}

TEST_F(ImpressoraSweda, AguardarEstadoParaNoEstadoPedido)
{
    const QByteArray zero("000000000000");
    Ativa('C', "1.2");
    // The two queued replies are used up before the standing one, so the third poll finds the
    // printer free and the wait ends there, well before its limit.
    Impressora.Enfileira("28", {Status28('A', "VENDAS  ", zero, zero, zero, ' ', ' '),
                                Status28('A', "VENDAS  ", zero, zero, zero, ' ', ' ')});
    Impressora.Responde("28", Status28('C', "        ", zero, zero, zero, ' ', ' '));
    Driver().AguardarEstado({estLivre}, 5000);
    EXPECT_EQ(Impressora.Comandos().size(), 3);

    // Never reached: gives up when the time is over, without raising.
    Impressora.LimpaRecebido();
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    Driver().AguardarEstado({estVenda}, 1000);
    EXPECT_GE(RelogioTeste().TempoDormido(), 1000);
    // At most ten polls over at least one second means the driver pauses between them and does not
    // flood the port.
    EXPECT_LE(Impressora.Comandos().size(), 10);
}

}  // namespace

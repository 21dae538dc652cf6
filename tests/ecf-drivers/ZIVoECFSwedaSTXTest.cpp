// The Sweda STX driver's exchange on a pseudo-terminal: frames and their sequence, reply
// blocks with check bytes, progress events and stray bytes, the acknowledgement of the
// frame, result codes and their texts, the reply filters, the register cache, the
// activation and the state.

#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SwedaSTXTeste.h"

#include <QStringList>

namespace {

// Drives the driver against a simulated printer and compares the bytes on the wire with what
// callers see. A command is wrapped in a numbered frame, the printer accepts the frame with one
// byte, and reply blocks carrying the same number are checked, acknowledged and gathered until a
// final one arrives. Replies, acceptance bytes and status answers are queued before the command
// that uses them. Clearing the received bytes between steps keeps the queued replies and makes the
// command and acknowledgement lists start afresh.
const QString Modelo = QStringLiteral("SWEDA");

// Builds the full message expected for a refused command. The code goes in as given, so callers
// pass it already padded to four digits: "0019" gives "Erro (0019) " followed by the text.
QString ErroImpressora(const char* Codigo, const QString& Texto)
{
    return QStringLiteral("Erro retornado pela Impressora: SWEDA\r\n\r\nErro (") + QLatin1String(Codigo) +
           QStringLiteral(") ") + Texto;
}

TEST_F(ImpressoraSwedaSTX, QuadroESequenciaDe43A254)
{
    // An empty command gives no frame and uses up no sequence number: the next frame still carries
    // 43.
    EXPECT_EQ(Driver().MontaQuadro(""), QByteArray());
    // STX, sequence 43, the command, ETX and the check byte, which is the sum of all bytes before
    // it: 02 + 2B + 33 + 34 + 03 = 97 in hexadecimal.
    EXPECT_EQ(Driver().MontaQuadro("34"), Bytes({0x02, 0x2B, 0x33, 0x34, 0x03, 0x97}));
    // These 210 frames use up 44 to 253, so the next one carries 254, the last value before the
    // sequence returns to 43.
    for (int i = 2; i < 212; ++i)
        Driver().MontaQuadro("34");
    EXPECT_EQ(quint8(Driver().MontaQuadro("34").at(1)), 254);
    EXPECT_EQ(quint8(Driver().MontaQuadro("34").at(1)), 43);
}

TEST_F(ImpressoraSwedaSTX, AtivacaoLeRegistrosEConsultaDeStatusAvancaASequencia)
{
    Registros();
    Ecf.Ativar();
    const QList<QByteArray> quadros = Impressora.Quadros();
    ASSERT_GE(quadros.size(), 5);
    // The literal is split because a hexadecimal escape takes every hex digit that follows and
    // would swallow the 3 of 34. The check byte keeps the low eight bits of the sum: 397 - 256 =
    // 141.
    EXPECT_EQ(quadros.first(), QByteArray("\x02\x2B" "34|I1\x03") + char(0x02 + 0x2B + '3' + '4' + '|' + 'I' + '1' + 0x03));
    // The component then reads the state and identifies the operator.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"34|I1", "34|H2", "34|U2", "34|R2", "34", "56|"}));
    // Six frames were sent, numbered 43 to 48; the sequence reported is that of the last frame
    // sent, not of the next.
    EXPECT_EQ(Driver().Sequencia(), 48);

    // Waiting for the printing polls the status with frames of their own.
    Impressora.LimpaRecebido();
    Driver().SetAguardaImpressao(true);
    // The command takes 49 and the status query that follows it takes 50, so polling also moves
    // the sequence that later replies must match.
    Driver().EnviaComando("15");
    const QList<QByteArray> poll = Impressora.Quadros();
    ASSERT_EQ(poll.size(), 2);
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"15", "34"}));
    EXPECT_EQ(quint8(poll.at(0).at(1)), 49);
    EXPECT_EQ(quint8(poll.at(1).at(1)), 50);
    EXPECT_EQ(Driver().Sequencia(), 50);
}

TEST_F(ImpressoraSwedaSTX, BlocosNoFio)
{
    Ativa();
    QStringList log;
    // Marking the line as handled leaves the logging to this handler, which collects the lines for
    // the check on the progress event.
    Driver().OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        log << Linha;
        Tratado = true;
    };

    // A block whose check byte comes late completes only when it arrives; stray bytes
    // before the STX are dropped.
    TBlocoSTX partido = TBlocoSTX::Final(0, "OK");
    partido.PartidoAntesDaSoma = true;
    partido.Antes = "LIXO";
    Impressora.Blocos("10", {partido});
    const QByteArray r = Driver().EnviaComando("10");
    // The expected block is built with the sequence of the command just sent, so this must come
    // after the exchange. The equality also proves that the stray bytes were left out of the
    // result.
    EXPECT_EQ(r, TSwedaSTXFalsa::MontaBloco(Driver().Sequencia(), "10", '+', "0000OK"));
    // 06 is ACK: a block in two parts is still acknowledged once.
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x06"));

    // A progress event is acknowledged, logged and dropped; the reading goes on.
    Impressora.LimpaRecebido();
    Impressora.Blocos("10", {TBlocoSTX::Evento(98), TBlocoSTX::Final(0, "FIM")});
    const QByteArray fim = Driver().EnviaComando("10");
    EXPECT_EQ(fim, TSwedaSTXFalsa::MontaBloco(Driver().Sequencia(), "10", '+', "0000FIM"));
    // One acknowledgement for the event and one for the final block.
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x06\x06"));
    EXPECT_FALSE(Driver().RespostaComando().contains("0098"));
    EXPECT_TRUE(log.contains(QStringLiteral("                Alteração de Estado: 98-Processando...")));

    // A block of another sequence is acknowledged and dropped.
    Impressora.LimpaRecebido();
    TBlocoSTX velho = TBlocoSTX::Final(0, "VELHO");
    // Gives the first block the number before the current one, as a late answer to an earlier
    // command would have.
    velho.SeqDesloca = -1;
    Impressora.Blocos("10", {velho, TBlocoSTX::Final(0, "NOVO")});
    const QByteArray novo = Driver().EnviaComando("10");
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x06\x06"));
    EXPECT_TRUE(novo.contains("NOVO"));
    EXPECT_FALSE(novo.contains("VELHO"));

    // Data blocks gather before the final one.
    Impressora.Blocos("10", {TBlocoSTX::DadosBloco("LINHA 1\n"), TBlocoSTX::DadosBloco("LINHA\x97" "2"),
                             TBlocoSTX::Final(0)});
    EXPECT_EQ(TZIVoECFSwedaSTX::ExtraiDadosBlocos(Driver().EnviaComando("10")), "LINHA 1\nLINHA-2");
}

// Calls the end-of-reading check directly with a block lacking its last byte, the check byte, and
// then with only STX and sequence. Neither may end the reading, and neither may be acknowledged,
// since the printer would take an ACK as receipt of the whole block.
TEST_F(ImpressoraSwedaSTX, BlocoIncompletoNaoTerminaALeitura)
{
    Ativa();
    const QByteArray bloco = TSwedaSTXFalsa::MontaBloco(Driver().Sequencia(), "34", '+', "0000AA");
    QDateTime limite;
    QByteArray parte = bloco.left(bloco.size() - 1);
    EXPECT_FALSE(Driver().VerificaFimLeitura(parte, limite));
    QByteArray curto("\x02\x2B");
    EXPECT_FALSE(Driver().VerificaFimLeitura(curto, limite));
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray());
}

TEST_F(ImpressoraSwedaSTX, PapelAcabandoEFimDePapelPorEventos)
{
    Ativa();
    int pouco = 0, fim = 0;
    Driver().OnMsgPoucoPapel = [&](QObject*) { ++pouco; };
    Driver().OnErrorSemPapel = [&](QObject*) { ++fim; };

    // Low paper is only a notice: the reading goes on to the final block and the paper-end handler
    // stays silent.
    Impressora.Blocos("10", {TBlocoSTX::Evento(217), TBlocoSTX::Final(0)});
    Driver().EnviaComando("10");
    EXPECT_EQ(pouco, 1);
    EXPECT_EQ(fim, 0);

    // "!" 125 is final: the reading ends there and paper end is reported.
    Impressora.Blocos("10", {TBlocoSTX::Evento(125)});
    Driver().EnviaComando("10");
    EXPECT_EQ(fim, 1);
    // One frame for each call: paper end did not make the driver send the command again.
    EXPECT_EQ(Impressora.Comandos().size(), 2);

    // The status answer: bit 6 of status byte 1 is paper end, bit 5 low paper.
    Impressora.Status('A', 'A', 0x40);
    Driver().EnviaComando("34");
    EXPECT_EQ(fim, 2);
    // The clock is moved forward before low paper is reported a second time, while the two
    // paper-end reports above came without such a step.
    RelogioTeste().Avanca(60000);
    Impressora.Status('A', 'A', 0x20);
    Driver().EnviaComando("34");
    EXPECT_EQ(pouco, 2);
}

TEST_F(ImpressoraSwedaSTX, DigitoVerificadorErrado)
{
    Ativa();
    TBlocoSTX umaVez = TBlocoSTX::Final(0, "OK");
    // The first copy arrives with a wrong check byte and is answered with NAK, 15 in hexadecimal.
    // The printer then repeats the block, which is accepted with ACK.
    umaVez.SomasErradas = 1;
    Impressora.Blocos("10", {umaVez});
    EXPECT_TRUE(Driver().EnviaComando("10").contains("0000OK"));
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x15\x06"));

    Impressora.LimpaRecebido();
    TBlocoSTX sempre = TBlocoSTX::Final(0, "OK");
    // More wrong copies than the driver will take: it refuses four and then raises the error, so
    // the fifth is never asked for.
    sempre.SomasErradas = 5;
    Impressora.Blocos("10", {sempre});
    EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("10"); }),
              QStringLiteral("Erro no digito Verificador da Resposta.\r\nFalha: 4"));
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x15\x15\x15\x15"));
}

TEST_F(ImpressoraSwedaSTX, CodigosDeResultado)
{
    Ativa();
    struct Caso {
        int Codigo;
        const char* Texto;
    };
    // Known codes have their own text, compared to the last character, including the blank that
    // ends the one for 41. Codes 1 and 251 get the general advice to consult the manual.
    const Caso casos[] = {
        {19, "Meio de Pagamento não programado"},
        {1, "Consulte o manual"},
        {24, "Chamar Assistência Técnica"},
        {164, "Não cancelado a operação de acréscimo aplicada sobre o subotal após o desconto"},
        {41, "Denominação informada no Registro de Operação não fiscal não encontrada "},
        {251, "Consulte o manual"},
    };
    for (const Caso& c : casos) {
        Impressora.Blocos("10", {TBlocoSTX::Erro(c.Codigo)});
        // The message shows the code with four digits, as it comes in the reply: 19 appears as
        // 0019.
        const QByteArray codigo = QByteArray::number(c.Codigo).rightJustified(4, '0');
        EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("10"); }),
                  ErroImpressora(codigo.constData(), QString::fromUtf8(c.Texto)))
            << c.Codigo;
    }
    EXPECT_EQ(TZIVoECFSwedaSTX::DescricaoErro(-1), QStringLiteral("Erro na Interpretação da Resposta do ECF"));
    // Zero is success and has no text; -1 has a text of its own, while another negative value
    // falls back to the general one.
    EXPECT_EQ(TZIVoECFSwedaSTX::DescricaoErro(0), QString());
    EXPECT_EQ(TZIVoECFSwedaSTX::DescricaoErro(-7), QStringLiteral("Consulte o manual"));

    // A refusal ends the wait for the printing at once.
    Driver().SetAguardaImpressao(true);
    Impressora.Blocos("10", {TBlocoSTX::Erro(58)});
    Impressora.LimpaRecebido();
    EXPECT_NE(MensagemDe([&] { Driver().EnviaComando("10"); }), QStringLiteral("<nada>"));
    // An accepted command would be followed by the status query "34". Here the error is raised
    // first, so only the command itself was sent.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"10"});
}

TEST_F(ImpressoraSwedaSTX, AceiteDoQuadro)
{
    Ativa();
    // Two failures resend silently.
    Impressora.Aceite({0x41, 0x15});
    Driver().EnviaComando("10");
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"10", "10", "10"}));

    // The third asks; no propagates the failure.
    QStringList perguntas;
    Driver().OnMsgRetentar = [&](const QString& Mensagem, const QString& Situacao, bool& Resultado) {
        perguntas << Situacao + u':' + Mensagem;
        Resultado = false;
    };
    Impressora.LimpaRecebido();
    // The failures are counted from zero, so the third is reported as "Falha: 2"; the 21 in the
    // message is NAK in decimal. The question comes once, and the answer no prevents a fourth
    // sending.
    Impressora.Aceite({0x15, 0x15, 0x15});
    EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("10"); }),
              QStringLiteral("Impressora SWEDA não reconheceu o Comando\r\n (ACK = 21). Falha: 2"));
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.first().startsWith(QStringLiteral("LerACK:Impressora SWEDA não reconheceu")));
    EXPECT_TRUE(perguntas.first().endsWith(QStringLiteral("repetir a operação...")));
    EXPECT_EQ(Impressora.Comandos().size(), 3);
}

// These filters are static and work on plain byte strings, so no activation is needed.
TEST_F(ImpressoraSwedaSTX, FiltrosDaResposta)
{
    const QByteArray esc(1, 0x1B);
    struct Caso {
        QByteArray Entrada;
        QByteArray Saida;
    };
    // ESC and a count byte repeat the byte before them, count minus 1F more times: 24 - 1F = 5
    // turns one A into six, and 1F itself adds none. In the last case the first ESC has nothing
    // before it and stays as data; the second then repeats it 21 - 1F = 2 times, giving three.
    const Caso expande[] = {
        {"A" + esc + "\x24", "AAAAAA"},
        {"x\x03" + esc + "y", "x\x03" + esc + "y"},  // a check byte after ETX
        {esc + "\x24", esc + "\x24"},                // nothing before it
        {"A" + esc, "A" + esc},                      // no count
        {"A" + esc + "\x10", "A" + esc + "\x10"},    // a count below the offset
        {"B" + esc + "\x1F" + "C", "BC"},
        {esc + esc + "\x21Z", esc + esc + esc + "Z"},
    };
    for (const Caso& c : expande)
        EXPECT_EQ(TZIVoECFSwedaSTX::ExpandeRepeticoes(c.Entrada), c.Saida) << c.Entrada.toHex().constData();

    const QByteArray cmc7 = TSwedaSTXFalsa::MontaBloco(50, "24", '!', "0110<123>");
    const QByteArray progresso = TSwedaSTXFalsa::MontaBloco(50, "24", '!', "0040");
    const QByteArray final = TSwedaSTXFalsa::MontaBloco(50, "24", '+', "0000");
    // Bytes before the first block and the progress block 0040 are removed. The 0110 block is kept
    // although it also has the "!" mark, because it carries data.
    EXPECT_EQ(TZIVoECFSwedaSTX::RemoveBlocosEstado("xx" + progresso + cmc7 + final), cmc7 + final);
    EXPECT_EQ(TZIVoECFSwedaSTX::RemoveBlocosEstado(progresso + progresso), QByteArray());
    // Three bytes come back unchanged, while six bytes without a block in them are dropped.
    EXPECT_EQ(TZIVoECFSwedaSTX::RemoveBlocosEstado("abc"), "abc");
    EXPECT_EQ(TZIVoECFSwedaSTX::RemoveBlocosEstado("abcdef"), QByteArray());

    // The zero byte becomes a blank, and the text ends before the ETX. The explicit length keeps
    // the zero byte from ending the literal.
    EXPECT_EQ(TZIVoECFSwedaSTX::LimpaDados(QByteArray("A\0B\x03Z", 5)), "A B");
    EXPECT_EQ(TZIVoECFSwedaSTX::LimpaDados("ABC"), "ABC");

    EXPECT_EQ(TZIVoECFSwedaSTX::FormataNumero(2.5, 2), "2,50");
    EXPECT_EQ(TZIVoECFSwedaSTX::FormataNumero(1, 3), "1,000");
    EXPECT_EQ(TZIVoECFSwedaSTX::FormataNumero(1234.5, 2), "1234,50");
    // 0.29 has no exact binary form, and 0.29 x 100 gives slightly less than 29; cutting instead
    // of rounding would print 0,28.
    EXPECT_EQ(TZIVoECFSwedaSTX::FormataNumero(0.29, 2), "0,29");
}

// With compression on, the long runs of zeros in A4 arrive shortened, so the fields are at their
// positions only after expansion.
TEST_F(ImpressoraSwedaSTX, RegistrosComprimidosEmCache)
{
    Ativa();
    Impressora.Comprime(true);
    Impressora.Registro("A4", "0001" "0093" "000000000000000000000000" "000123" "0000000000000000");
    Impressora.Registro("I8", "14/12/2026 10:20:30 ");

    EXPECT_EQ(Ecf.NumCupom(), "000123");
    EXPECT_EQ(Ecf.NumCRZ(), "0093");
    // Two readers shared one reading of A4. Any command may change the counters, so after "10" the
    // register is fetched again.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"34|A4"});

    Impressora.LimpaRecebido();
    Driver().EnviaComando("10");
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"10", "34|A4"}));

    Impressora.LimpaRecebido();
    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
    // The clock register is never served from the cache: two readings of the time cost two
    // commands.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"34|I8", "34|I8"}));
}

TEST_F(ImpressoraSwedaSTX, Ativacao)
{
    Ativa("E");
    EXPECT_EQ(Driver().VerProtocolo(), "E");
    EXPECT_EQ(Driver().DecimaisPreco(), 3);
    EXPECT_EQ(Driver().DecimaisQtd(), 3);
    EXPECT_EQ(Driver().Colunas(), 48);
    EXPECT_TRUE(Driver().MFD());
    EXPECT_TRUE(Driver().Termica());
    EXPECT_EQ(Driver().PaginaDeCodigo(), 1252);
    EXPECT_TRUE(Driver().IdentificaConsumidorRodape());
    Ecf.Desativar();

    struct Caso {
        QByteArray H2, U2, R2;
        int Preco, Qtd, Colunas;
    };
    // An S at position 10 of H2 gives two price decimals; without it there are none, even with an
    // S at 11. A U2 that is not a number leaves two quantity decimals. In the first row 384 over 8
    // is 48, the columns expected, while a zero at 37 in the second row and an empty R2 in the
    // third both end in 56.
    const Caso casos[] = {
        {Texto(13, {{10, "S"}}), "2", Texto(48, {{36, "X"}, {41, "08"}, {45, "0384"}}), 2, 2, 48},
        {Texto(13, {}), "x", Texto(48, {{36, "A"}, {37, "00"}, {45, "0576"}}), 0, 2, 56},
        {Texto(13, {{11, "S"}}), "4", "", 0, 4, 56},
    };
    for (const Caso& c : casos) {
        // Restores the whole set of registers first; the three values of the case must be set
        // after it or they would be overwritten. The driver reads them on activation, so each case
        // activates and deactivates.
        Registros();
        Impressora.Registro("H2", c.H2);
        Impressora.Registro("U2", c.U2);
        Impressora.Registro("R2", c.R2);
        Ecf.Ativar();
        EXPECT_EQ(Driver().DecimaisPreco(), c.Preco) << c.H2.constData();
        EXPECT_EQ(Driver().DecimaisQtd(), c.Qtd) << c.U2.constData();
        EXPECT_EQ(Driver().Colunas(), c.Colunas) << c.R2.constData();
        Ecf.Desativar();
    }

    Registros("");
    // With I1 empty the activation must fail and leave the component inactive.
    Impressora.Registro("I1", "");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), QStringLiteral("Erro inicializando a impressora SWEDA"));
    EXPECT_FALSE(Ecf.Ativo());

    // A network port is refused with a message asking for a serial one.
    Ecf.SetPorta(QStringLiteral("TCP:127.0.0.1:1"));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }),
              QStringLiteral("A impressora: SWEDA requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
}

TEST_F(ImpressoraSwedaSTX, EstadoGavetaEPapel)
{
    Ativa();
    struct Caso {
        char L1, L2;
        quint8 B2;
        TZIVoECFEstado Estado;
    };
    // The first letter decides before the second: B is blocked and C requires a Z, whatever
    // follows. Under A the second letter gives the state, and C needs status byte 2 as well: 20
    // means payment and wins when 10 is also set, 10 alone means a sale, and neither leaves the
    // state unknown.
    const Caso casos[] = {
        {'A', 'A', 0, estLivre},         {'A', 'C', 0x20, estPagamento}, {'A', 'C', 0x30, estPagamento},
        {'A', 'C', 0x10, estVenda},      {'A', 'C', 0, estDesconhecido}, {'A', 'D', 0, estNaoFiscal},
        {'A', 'E', 0, estRelatorio},     {'A', 'G', 0, estRelatorio},    {'A', 'I', 0, estRelatorio},
        {'A', 'B', 0, estDesconhecido},  {'B', 'A', 0, estBloqueada},    {'C', 'A', 0, estRequerZ},
        {'D', 'A', 0, estDesconhecido},
    };
    for (const Caso& c : casos) {
        Impressora.Status(c.L1, c.L2, 0, c.B2);
        EXPECT_EQ(Driver().Estado(), c.Estado) << c.L1 << c.L2 << int(c.B2);
    }
    // Bit 2 of status byte 1 is the open drawer and bit 5 is low paper; each reader must answer to
    // its own bit only.
    Impressora.Status('A', 'A', 0x04);
    EXPECT_TRUE(Driver().GavetaAberta());
    EXPECT_FALSE(Driver().PoucoPapel());
    Driver().SetMsgPoucoPapel(-1);
    Impressora.Status('A', 'A', 0x20);
    EXPECT_FALSE(Driver().GavetaAberta());
    EXPECT_TRUE(Driver().PoucoPapel());
    Ecf.Desativar();
    // After deactivation the state is "not initialised" and no longer the last one the printer
    // reported.
    EXPECT_EQ(Driver().Estado(), estNaoInicializada);
}

}  // namespace

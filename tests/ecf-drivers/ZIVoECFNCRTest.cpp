// The NCR driver: packets, the acknowledge and reply phases, synchronisation, errors and
// their messages, the state and the coupon commands, against a fake NCR printer.

#include "ErroTeste.h"
#include "NCRTeste.h"
#include "RelogioTeste.h"

namespace {

// The packet is 01, sequence, command, length of the block, the block and a check byte. The check
// byte is the sum modulo 256 of all that follows the leading 01: 05+DC+03+30+32+5C gives A2.
TEST(NCRComando, Pacotes)
{
    TZIVoECFNCRComando c;
    c.SetSeq(4);
    // SetComando moves the sequence on, so 4 becomes 5 in the packet. It also empties the
    // parameters, which is why the next packet has length 00.
    c.SetComando("220");
    c.AddParam("02");
    EXPECT_EQ(c.PacoteEnvio(), QByteArray::fromHex("0105DC0330325CA2"));
    c.SetSeq(1);
    c.SetComando("1");
    EXPECT_EQ(c.PacoteEnvio(), QByteArray::fromHex("0102010003"));
    c.SetSeq(254);
    c.SetComando("1");
    EXPECT_EQ(c.Seq(), 255);
    c.SetComando("1");
    // The sequence wraps from 255 to 1 and never takes the value 0.
    EXPECT_EQ(c.Seq(), 1);
    c.AddParam("");
    // Each parameter ends with a backslash, even an empty one, so the printer can still count it.
    EXPECT_EQ(c.BlocoParametros(), "\\");

    // A block over 255 bytes is refused.
    c.SetComando("42");
    // The separator counts too: 255 characters and the backslash make 256, one more than the
    // length byte can hold.
    c.AddParam(QString(255, u'X'));
    EXPECT_TRUE(MensagemDe([&] { c.PacoteEnvio(); }).contains("255"));
}

// Checks the size of the error table and how a group and number become a text. The counts per
// group add up to 310, so the list leaves no group out.
TEST(NCRErros, Tabela)
{
    EXPECT_EQ(QuantidadeErrosNCR(), 310);
    const QList<QPair<int, int>> porGrupo = {{7, 11},  {9, 7},   {10, 3},  {11, 53}, {12, 29}, {13, 12}, {16, 9},
                                             {17, 19}, {18, 24}, {20, 6},  {21, 43}, {22, 9},  {23, 5},  {24, 16},
                                             {25, 10}, {26, 21}, {29, 5},  {31, 18}, {1, 1},   {2, 1},   {3, 1},
                                             {4, 1},   {5, 1},   {6, 1},   {8, 1},   {19, 1},  {27, 1},  {32, 1}};
    for (const auto& [grupo, n] : porGrupo)
        EXPECT_EQ(QuantidadeErrosNCR(grupo), n) << grupo;
    struct Caso {
        int Grupo, Numero;
        const char* Mensagem;
    };
    // Group 3 gives the same text for any number. An unknown group (14) or an unknown number in a
    // known group (12/100) gives an empty text and no failure.
    const Caso casos[] = {
        {3, 0, "Conteúdo do parâmetro inválido."},
        {3, 200, "Conteúdo do parâmetro inválido."},
        {9, 255, "Já foi realizada uma Redução Z na data corrente."},
        {14, 1, ""},
        {12, 100, ""},
        {11, 246, "Excedido o limite de Intervenções Técnicas  ."},
        {12, 15, "O comando enviado não pode ser executado pois o ECF está em repouso."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensagemErroNCR(c.Grupo, c.Numero), QString::fromUtf8(c.Mensagem)) << c.Grupo << "/" << c.Numero;
}

// The driver takes over the sequence the printer reports when synchronising: 7 is reported, so the
// first command carries 8.
TEST_F(ImpressoraNCR, SincronismoDaOSequencia)
{
    Impressora.SeqSincronismo(7);
    // Command 63 tells whether the printer is in technical intervention. "0" lets the activation
    // go on, and "1" makes it fail.
    Impressora.Resposta(63, "0");
    Ecf.Ativar();
    EXPECT_TRUE(Ecf.Ativo());
    ASSERT_FALSE(Impressora.Comandos().isEmpty());
    EXPECT_EQ(Impressora.Comandos().first().Cmd, 63);
    EXPECT_EQ(Impressora.Comandos().first().Seq, 8);
}

// Activation finds out the columns and which optional devices exist. Without the CMC7 reader, the
// reading returns empty data instead of raising an error.
TEST_F(ImpressoraNCR, AtivacaoLeColunasECapacidades)
{
    Ativa(40, true);
    EXPECT_EQ(Ecf.Colunas(), 40);
    EXPECT_TRUE(Driver().ImprimeChequeDisponivel());
    EXPECT_FALSE(Driver().LeituraCMC7Disponivel());
    EXPECT_EQ(Driver().LeituraCMC7(), QByteArray());
}

TEST_F(ImpressoraNCR, IntervencaoTecnicaNaoAtiva)
{
    Impressora.Resposta(63, "1");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora NCR 7167/7197");
    EXPECT_FALSE(Driver().Ativo());
}

// The acknowledge 0x11 means busy: the driver waits and sends the same bytes again, sequence
// included, without counting it as a new command.
TEST_F(ImpressoraNCR, OcupadoReenviaOMesmoPacote)
{
    Ativa();
    Impressora.Acks({0x11});
    // The slept time adds up over the life of the test clock, so only the difference belongs to
    // this command.
    const qint64 antes = RelogioTeste().TempoDormido();
    Ecf.NumSerie();
    const QList<QByteArray> p = Impressora.Pacotes();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0), p.at(1));
    EXPECT_GE(RelogioTeste().TempoDormido() - antes, 1000);

    // Busy beyond the time-out: the printer does not answer, and the retry question says so.
    QStringList perguntas;
    Ecf.SetOnMsgRetentar([&](const QString& Mensagem, const QString& Situacao, bool& Result) {
        perguntas << Situacao + u'|' + Mensagem;
        // Answering no to the question ends the attempts, and the command fails with the message
        // checked below. A yes would start another round.
        Result = false;
    });
    // Ten busy answers outlast the driver's time-out, so it gives up before the fake accepts a
    // packet.
    Impressora.Acks(QList<int>(10, 0x11));
    EXPECT_EQ(MensagemDe([&] { Ecf.NumSerie(); }), QString::fromUtf8("Impressora NCR 7167/7197 não responde (ACK = 0)"));
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.first().startsWith(QString::fromUtf8("LerACK|Impressora NCR 7167/7197 não responde")));
}

TEST_F(ImpressoraNCR, RespostasComErro)
{
    Ativa();
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: NCR 7167/7197");
    // Error 12/15 says the printer is idle. For the amount paid that simply means zero, so this
    // command swallows it, while the same error on the serial number below is raised.
    Impressora.Erro(70, 12, 15);
    EXPECT_EQ(MensagemDe([&] { Driver().TotalPago(); }),
              "<nada>");  // the idle printer: nothing paid
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 0);
    Impressora.Erro(1, 12, 15);
    EXPECT_EQ(MensagemDe([&] { Ecf.NumSerie(); }),
              prefixo + QString::fromUtf8("\n\nErro: 012/015 - O comando enviado não pode ser executado pois o ECF "
                                          "está em repouso."));
    Impressora.Erro(7, 14, 1);
    // Group 14 has no text in the table. Both numbers still appear, padded to three digits, so the
    // error can be identified.
    EXPECT_EQ(MensagemDe([&] { Ecf.NumECF(); }), prefixo + "\n\nErro: 014/001 - ");

    QByteArray somaErrada = TNCRFalsa::Quadro(0, 220, "000123");
    // Changing only the last byte spoils the check byte and leaves the rest of the frame as it
    // was.
    somaErrada[somaErrada.size() - 1] = char(somaErrada.back() + 1);
    // A wrong check byte, a foreign sequence and a reply that is no frame at all must each end as
    // an error from the printer, never as a coupon number.
    for (const QByteArray& r : {somaErrada, TNCRFalsa::Quadro(200, 220, "000123"), QByteArray(5, ' ')}) {
        Impressora.RespostasEnq({r});
        const QString erro = MensagemDe([&] { Ecf.NumCupom(); });
        EXPECT_TRUE(erro.startsWith(prefixo)) << erro.toStdString();
    }
    // A well-formed frame whose sequence is 0. The driver's own sequence runs from 1 to 255, so
    // this can never match the one it sent.
    Impressora.RespostasEnq({TNCRFalsa::Quadro(0, 220, "000123")});
    EXPECT_TRUE(MensagemDe([&] { Ecf.NumCupom(); }).endsWith("Sequencia de Resposta diferente da enviada"));
}

// The first digit of reply 65 gives the day's situation: 9 asks for a Z, 1 means the day is not
// open and 2 that it is. For 1, reply 60 and the clock decide; for 2, reply 64 names the document
// in progress.
TEST_F(ImpressoraNCR, Estado)
{
    Ativa();
    struct Caso {
        // The replies to commands 65, 60 and 64. Reply 60 holds a digit and then the day as
        // ddMMyy.
        QByteArray R65, R60, R64;
        QTime Hora;  // the printer's clock on 15/03/2024
        TZIVoECFEstado Esperado;
    };
    const Caso casos[] = {
        {"9000000", "", "0400", QTime(10, 0), estRequerZ},
        {"1000000", "0140324", "", QTime(2, 0, 1), estRequerX},
        {"1000000", "0140324", "", QTime(1, 59), estBloqueada},
        {"1000000", "0000000", "", QTime(1, 59), estRequerX},  // no day: no limit
        {"2150324", "", "0405", QTime(10, 0), estPagamento},
        {"2150324", "", "0400", QTime(10, 0), estVenda},
        {"2150324", "", "1500", QTime(10, 0), estLivre},
        {"2150324", "", "1400", QTime(10, 0), estRelatorio},
        {"2150324", "", "0700", QTime(10, 0), estNaoFiscal},
    };
    for (const Caso& c : casos) {
        Impressora.Resposta(65, c.R65);
        Impressora.Resposta(60, c.R60);
        Impressora.Resposta(64, c.R64);
        // The limit is two in the morning after the day in reply 60. With 14/03 there, 15/03 at
        // 01:59 is still blocked and 02:00:01 already asks for the X reading.
        Impressora.Resposta(12, "150324" + c.Hora.toString("hhmmss").toLatin1() + "0");
        EXPECT_EQ(Ecf.Estado(), c.Esperado) << c.R65.constData() << " " << c.Hora.toString().toStdString();
    }

    // The X reading opens the new day when the state asks for it.
    Impressora.Resposta(65, "1000000");
    Impressora.Resposta(60, "0140324");
    Impressora.Resposta(12, "150324020001" "0");
    // LeituraX sends a single command, chosen by the state read last, so Estado must be called
    // before it. The log is then cleared to leave only the reading.
    Driver().Estado();
    Impressora.LimpaRecebido();
    Driver().LeituraX();
    // Command 18 opens the day with the reading. With the day already open, the same method sends
    // 19.
    EXPECT_EQ(Numeros(), QList<int>{18});
    Impressora.Resposta(65, "2150324");
    Impressora.Resposta(64, "1500");
    Driver().Estado();
    Impressora.LimpaRecebido();
    Driver().LeituraX();
    EXPECT_EQ(Numeros(), QList<int>{19});
}

// Checks the last three parameters of command 30: the item total, the kind of tax and the rate.
// Amounts use a decimal comma without trailing zeros.
TEST_F(ImpressoraNCR, VendeItem)
{
    Ativa();
    Impressora.Resposta(160, "01");
    // Gives the printer a single rate, 18 % at index 01, which the last case of the table refers
    // to.
    Impressora.Resposta(161, "1800");
    Ecf.CarregaAliquotas();
    struct Caso {
        QString Aliquota;
        double Qtd, Preco;
        QStringList Fim;  // item total, kind and rate
    };
    const Caso casos[] = {
        {"F", 3, 0.333, {"0,99", "3", "0,00"}},
        {"N", 1, 2.5, {"2,5", "4", "0,00"}},
        {"I", 1, 2.5, {"2,5", "2", "0,00"}},
        {"01", 2, 1.005, {"2,01", "1", "18,00"}},
    };
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        Driver().VendeItem("789", "CAFE", c.Aliquota, c.Qtd, c.Preco, 0, "UN", "%", "D", 0);
        ASSERT_EQ(Impressora.Comandos().size(), 1);
        const TNCRFalsa::TComando cmd = Impressora.Comandos().first();
        EXPECT_EQ(cmd.Cmd, 30);
        EXPECT_EQ(cmd.Params.mid(5), c.Fim) << c.Aliquota.toStdString();
    }

    // A rate the table does not hold stops the item before anything is sent.
    Impressora.LimpaRecebido();
    EXPECT_FALSE(MensagemDe([&] { Driver().VendeItem("1", "X", "05", 1, 1, 0, "UN", "%", "D", 0); }) == "<nada>");
    EXPECT_TRUE(Impressora.Pacotes().isEmpty());

    // A long description is shortened until the packet's length byte holds the block.
    Impressora.LimpaRecebido();
    Driver().VendeItem("789", QString(233, u'D'), "F", 1, 1, 10, "UN", "%", "D", 0);
    const QByteArray p = Impressora.Pacotes().first();
    // The fourth byte is the length of the block. The other five bytes are the leading one, the
    // sequence, the command, the length itself and the check byte.
    EXPECT_EQ(quint8(p.at(3)), p.size() - 5);
    // 10 % of 1.00 as a discount.
    EXPECT_EQ(Impressora.Comandos().last().Cmd, 31);
    EXPECT_EQ(Impressora.Comandos().last().Params, (QStringList{"0", "0,1"}));
}

// The closing message and the closing itself are two commands. The message command takes two
// lines, so the third is not sent.
TEST_F(ImpressoraNCR, FechamentoETabelas)
{
    Ativa();
    Driver().FechaCupom("LINHA 1\nLINHA 2\nLINHA 3", 0);
    ASSERT_EQ(Impressora.Comandos().size(), 2);
    EXPECT_EQ(Impressora.Comandos().at(0).Cmd, 233);
    EXPECT_EQ(Impressora.Comandos().at(0).Params, (QStringList{"LINHA 1", "LINHA 2"}));
    EXPECT_EQ(Impressora.Comandos().at(1).Cmd, 22);

    // Payment methods 02 to 20 in use: position "0" finds no room.
    QList<QByteArray> indices;
    // Indices are two characters wide, so 2 has to become "02" to match the way the driver
    // searches for them.
    for (int i = 2; i <= 20; ++i)
        indices << QByteArray::number(i).rightJustified(2, '0');
    Ecf.CarregaFormasPagamento();  // an empty table, then filled here
    TZIVoECFFormasPagamento* lista = Driver().FormasPagamento();
    ASSERT_NE(lista, nullptr);
    lista->Clear();
    for (const QByteArray& i : indices) {
        TZIVoECFFormaPagamento* f = lista->New();
        f->SetIndice(QString::fromLatin1(i));
    }
    QByteArray descricao = "CARTAO";
    // "0" asks the driver to choose a position. Index 01 is missing from this list, yet it is not
    // offered as a free one.
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaFormaPagamento(descricao, false, "0"); }),
              QString::fromUtf8("Não há espaço para programar novas Formas de Pagamento"));
    Impressora.LimpaRecebido();
    Driver().ProgramaFormaPagamento(descricao, true, "7");
    // A given position is sent as it stands, although 07 is in use here. The "1" in the middle
    // allows a linked receipt.
    EXPECT_EQ(Impressora.Comandos().first().Params, (QStringList{"7", "1", "CARTAO"}));
}

// Without a check printer the driver refuses by itself, and no packet may leave.
TEST_F(ImpressoraNCR, ChequeECMC7)
{
    Ativa(48, false);
    EXPECT_TRUE(MensagemDe([&] {
                    Driver().ImprimeCheque("001", 10, "JOAO", "CURITIBA", QDateTime(), "");
                }).contains(QString::fromUtf8("não implementada")));
    EXPECT_TRUE(Impressora.Pacotes().isEmpty());
}

TEST_F(ImpressoraNCR, ChequeELeitorCMC7Presentes)
{
    Ativa(48, true, true);
    Driver().ImprimeCheque("001", 10.5, QString(45, u'F'), "CURITIBA", QDateTime(), "OBS");
    EXPECT_EQ(Impressora.Comandos().last().Cmd, 232);
    // The payee is cut to 40 characters. Neither the bank nor the date is among the parameters, so
    // an empty date does no harm.
    EXPECT_EQ(Impressora.Comandos().last().Params, (QStringList{"10,5", QString(40, u'F'), "CURITIBA", "OBS"}));
    // Command 216 has no field layout: the whole data is the line read.
    Impressora.Resposta(216, "<00100100<0010000001>000000000000>");
    EXPECT_EQ(Driver().LeituraCMC7(), QByteArray("<00100100<0010000001>000000000000>"));
}

// The length limit is enforced while the packet is being built, so a long observation fails before
// the port is used.
TEST_F(ImpressoraNCR, BlocoLongoRecusadoAntesDeEnviar)
{
    Ativa();
    EXPECT_TRUE(MensagemDe([&] { Driver().EfetuaPagamento("01", 10, QByteArray(300, 'O'), false, 0); })
                    .contains("255"));
    EXPECT_TRUE(Impressora.Pacotes().isEmpty());
}

}  // namespace

namespace {

// Loads the three tables and their totals. Methods and receipts are read by index, while the total
// of a rate is asked for by kind and percentage.
TEST_F(ImpressoraNCR, TabelasDaImpressora)
{
    Ativa();
    Impressora.Resposta(167, "02");
    // Two methods are announced and their indices are asked for one by one. The gap from 01 to 03
    // shows that an index is not the place in the list.
    Impressora.RespostasEmOrdem(169, {"01", "03"});
    // The first character says whether a linked receipt is allowed, and the rest is the name with
    // trailing blanks that must be removed.
    Impressora.Resposta(166, "01", "0DINHEIRO       ");
    Impressora.Resposta(166, "03", "1CARTAO         ");
    Impressora.Resposta(74, "01", "000000000000012345");
    Ecf.LerTotaisFormaPagamento();
    TZIVoECFFormasPagamento* fpg = Driver().FormasPagamento();
    ASSERT_EQ(fpg->Count(), 2);
    EXPECT_EQ(fpg->Objects(1)->Indice(), "03");
    EXPECT_EQ(fpg->Objects(1)->Descricao(), "CARTAO");
    EXPECT_TRUE(fpg->Objects(1)->PermiteVinculado());
    EXPECT_DOUBLE_EQ(fpg->Objects(0)->Total(), 123.45);

    Impressora.Resposta(163, "01");
    Impressora.Resposta(165, "04");
    Impressora.Resposta(162, "SANGRIA        ");
    // Six digits of counter, then eighteen digits of cents: 7 uses and 10.50.
    Impressora.Resposta(76, "000007000000000000001050");
    Ecf.LerTotaisComprovanteNaoFiscal();
    ASSERT_EQ(Driver().ComprovantesNaoFiscais()->Count(), 1);
    EXPECT_EQ(Driver().ComprovantesNaoFiscais()->Objects(0)->Descricao(), "SANGRIA");
    EXPECT_EQ(Driver().ComprovantesNaoFiscais()->Objects(0)->Contador(), 7);
    EXPECT_DOUBLE_EQ(Driver().ComprovantesNaoFiscais()->Objects(0)->Total(), 10.5);

    Impressora.Resposta(160, "01");
    Impressora.Resposta(161, "1200");
    // The total is in the second group of 18 characters and, unlike the others, has a decimal
    // comma, so "1234,5" is not in cents.
    Impressora.Resposta(72, QByteArray(18, ' ') + QByteArray("1234,5").rightJustified(18, '0'));
    Ecf.CarregaAliquotas();
    ASSERT_EQ(Driver().Aliquotas()->Count(), 1);
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Objects(0)->Aliquota(), 12);
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Objects(0)->Total(), 1234.5);
    const TNCRFalsa::TComando leitura = Impressora.Comandos().last();
    EXPECT_EQ(leitura.Cmd, 72);
    EXPECT_EQ(leitura.Params, (QStringList{"1", "12"}));
}

// Checks that a pending linked receipt is undone before the coupon. Command 68 asks whether there
// is something to cancel, 224 and 225 list the payments, 211 undoes the receipt, and 22 and 37
// finish.
TEST_F(ImpressoraNCR, CancelamentoEVinculado)
{
    Ativa();
    // Two payments: a card (code 03) whose linked receipt is pending, entry 02.
    Impressora.Resposta(224, "000200000002");
    Impressora.Resposta(225, "1", "01" "00" "1" "01");
    Impressora.Resposta(225, "2", "02" "00" "2" "03");
    Impressora.Resposta(68, "1");
    Driver().CancelaCupom(0);
    EXPECT_EQ(Numeros(), (QList<int>{68, 224, 225, 225, 211, 22, 37}));
    // The first parameter is the entry of the payment, 02, and not the code of its method, 03.
    EXPECT_EQ(Impressora.Comandos().at(4).Params, (QStringList{"02", "1", "0"}));

    Impressora.LimpaRecebido();
    Driver().AbreCupomVinculado("123", "03", "", 10);
    // Opening the receipt searches the same list: method 03 is found in the second payment, so 210
    // names entry 02. Method 07 was not paid and raises an error.
    EXPECT_EQ(Numeros(), (QList<int>{224, 225, 225, 210}));
    EXPECT_EQ(Impressora.Comandos().last().Params, (QStringList{"02", "1", "0"}));
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupomVinculado("123", "07", "", 10); }),
              QString::fromUtf8("Não registrado nenhum pagamento para comprovante vinculado."));

    Impressora.Resposta(68, "0");
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaCupom(0); }),
              QString::fromUtf8("Não existe documento para ser cancelado."));
}

// Runs the whole sequence with one command failing at a time. Errors in the sub-total (36) and the
// payment (42) are ignored; errors in the item (201) and the closing (22) cancel the document and
// then reach the caller.
TEST_F(ImpressoraNCR, NaoFiscalCompletoIgnoraSubtotalEPagamentoECancelaNoItemOuNoFechamento)
{
    struct Caso {
        int Falha;  // the command number the printer refuses (0: none)
        bool Erro;  // the refusal reaches the caller
        QList<int> Numeros;
    };
    const Caso casos[] = {
        {0, false, {21, 201, 36, 42, 233, 22}},
        {21, true, {21}},  // nothing open: nothing to cancel
        {201, true, {21, 201, 68, 224, 37}},
        {36, false, {21, 201, 36, 42, 233, 22}},
        {42, false, {21, 201, 36, 42, 233, 22}},
        {22, true, {21, 201, 36, 42, 233, 22, 68, 224, 37}},
    };
    Ativa();
    Impressora.Resposta(163, "01");
    Impressora.Resposta(165, "04");
    Impressora.Resposta(162, "SANGRIA        ");
    Impressora.Resposta(167, "01");
    Impressora.Resposta(169, "01");
    Impressora.Resposta(166, "01", "0DINHEIRO       ");
    // Receipt 04 and method 01 are loaded beforehand and the log is cleared in each case, so the
    // lists hold only the commands of the document itself.
    Ecf.CarregaComprovantesNaoFiscais();
    Ecf.CarregaFormasPagamento();
    for (const Caso& c : casos) {
        // Removes the refusal set by the previous case, which would otherwise stop this one at the
        // wrong command.
        Impressora.SemErros();
        Impressora.LimpaRecebido();
        if (c.Falha)
            Impressora.Erro(c.Falha, 14, 1);
        const QString msg = MensagemDe([&] { Ecf.NaoFiscalCompleto("04", 10, "01", "OBS"); });
        EXPECT_EQ(msg, c.Erro ? QStringLiteral("Erro retornado pela Impressora: NCR 7167/7197\n\nErro: 014/001 - ")
                              : QStringLiteral("<nada>"))
            << c.Falha;
        EXPECT_EQ(Numeros(), c.Numeros) << c.Falha;
    }
}

// Text is cut to the printer's width: with ten columns, fourteen characters become a line of ten
// and a line of four, each sent as its own command 204.
TEST_F(ImpressoraNCR, RelatorioEConsumidor)
{
    Ativa(10);
    Driver().LinhaRelatorioGerencial("ABCDEFGHIJKLMN\nXY", 0);
    QStringList linhas;
    for (const TNCRFalsa::TComando& c : Impressora.Comandos())
        linhas << QString::number(c.Cmd) + u':' + c.Params.join(u',');
    EXPECT_EQ(linhas, (QStringList{"204:ABCDEFGHIJ", "204:KLMN", "204:XY"}));

    Impressora.LimpaRecebido();
    Driver().Consumidor()->AtribuiConsumidor("12345678901", "MARIA", QString(50, u'E'));
    Driver().FechaCupom("", 0);
    // The consumer goes out just before the closing, and an empty message adds no command 233.
    ASSERT_EQ(Numeros(), (QList<int>{207, 22}));
    // The address is split into fields of 40 characters, so 50 become 40 and 10.
    EXPECT_EQ(Impressora.Comandos().first().Params,
              (QStringList{"12345678901", "MARIA", QString(40, u'E'), QString(10, u'E')}));

    // An idle printer has no report to close.
    Impressora.Erro(22, 12, 15);
    EXPECT_EQ(MensagemDe([&] { Driver().FechaRelatorio(); }), "<nada>");
}

}  // namespace

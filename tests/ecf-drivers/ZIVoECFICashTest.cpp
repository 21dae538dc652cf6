// The ICash driver on a pseudo-terminal: frames and their sums, the acceptance with its
// silent resends, replies checked and acknowledged, status bytes and their texts, the
// tables from the registers, item fields, footer and consumer blocks and the Z clock.

#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "ICashTeste.h"
#include "RelogioTeste.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Advice that the retry question adds after the error text; the exception itself does not carry
// it.
const QString Conselho = QString::fromUtf8(
    "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\nexperimente desligar a impressora durante 5 seg,\r\n"
    "liga-la novamente, e repetir a operação...");

TEST_F(ImpressoraICash, Quadros)
{
    Ativa();
    Impressora.Registro(81, "15032024100000");
    Ecf.Estado();
    Ecf.LeituraX();
    Ecf.DataHora();
    // A frame is 2, the command in ASCII, 3 and a two-byte sum, high byte first, which includes
    // the 2 and the 3. For "10": 0x02 + 0x31 + 0x30 + 0x03 = 0x66. Reading register 81 sums to
    // 0x10B, so there the high byte is 1.
    EXPECT_EQ(Impressora.Quadros(), (QList<QByteArray>{Bytes({2, 0x31, 0x30, 3, 0x00, 0x66}),
                                                       Bytes({2, 0x35, 0x31, 0x30, 3, 0x00, 0x9B}),
                                                       Bytes({2, 0x36, 0x37, 0x30, 0x38, 0x31, 3, 0x01, 0x0B})}));
}

TEST_F(ImpressoraICash, AceiteComReenviosEPergunta)
{
    Ativa();
    QStringList perguntas;
    // The handler records the question and answers no, which ends the retries and lets the error
    // out.
    Ecf.SetOnMsgRetentar([&](const QString& Mensagem, const QString& Situacao, bool& Result) {
        perguntas << Situacao + u'|' + Mensagem;
        Result = false;
    });
    // Two refusals are resent silently.
    Impressora.Aceite({0x15, 0x15});
    Driver().EnviaComando("45");
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"45", "45", "45"}));
    EXPECT_TRUE(perguntas.isEmpty());
    // The third asks.
    Impressora.Aceite({0x15, 0x15, 0x15});
    // The refusal byte is shown in decimal: 0x15 is 21.
    const QString erro = QString::fromUtf8("Impressora ICash não reconheceu o Comando\r\n (ACK = 21)");
    EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("45"); }), erro);
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("LerACK|") + erro + Conselho});
}

TEST_F(ImpressoraICash, RespostaComSomaErradaRecebeNAK)
{
    Ativa();
    Impressora.Registro(86, "0007");
    // The first reply arrives with a bad sum. The driver answers NAK, takes the repeated reply and
    // answers ACK, hence the two bytes 0x15 and 0x06.
    Impressora.SomaErradaUmaVez();
    EXPECT_EQ(Ecf.NumECF(), "0007");
    // The acknowledgement reaches the printer a moment after the reply is taken.
    QElapsedTimer espera;
    espera.start();
    while (Impressora.Confirmacoes().size() < 2 && espera.elapsed() < 2000)
        QThread::msleep(5);
    EXPECT_EQ(Impressora.Confirmacoes(), QByteArray("\x15\x06"));
    // The command was sent once: a damaged reply is asked for again without running the command a
    // second time.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"67086"});
}

TEST_F(ImpressoraICash, StatusDaResposta)
{
    Ativa();
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: ICash\r\n\r\nErro..: ");
    struct Caso {
        char ST1, ST2;
        QString Erro;
    };
    // ST2 carries the error and ST1 the printer's status. A blank ST2 means success; a zero byte
    // is an error like any other code. Codes without a text of their own appear as numbers: 'Q' as
    // 81 and 'Z' as 90.
    const Caso casos[] = {
        {'0', ' ', QStringLiteral("<nada>")},
        {'2', '$', prefixo + QString::fromUtf8("Comando Inválido\r\nStatus: Cupom Fiscal em Posição de Efetuar Venda")},
        {'D', 'C', prefixo + QString::fromUtf8("Redução Z do Dia já Realizada\r\nStatus: Dia já Encerrado")},
        {'0', '\0', prefixo + QString::fromUtf8("Erro retornado pelo ECF ICash: 0\r\nStatus: Em período de vendas")},
        {'Z', 'Q', prefixo + QString::fromUtf8("Erro retornado pelo ECF ICash: 81\r\nStatus: Status retornado pelo ECF ICash: 90")},
    };
    for (const Caso& c : casos) {
        Impressora.Status(c.ST1, c.ST2);
        // Filled beforehand so that an empty result proves the call returned no data, rather than
        // leaving the variable untouched.
        QByteArray dados = "x";
        EXPECT_EQ(MensagemDe([&] { dados = Driver().EnviaComando("45"); }), c.Erro) << c.ST1 << c.ST2;
        if (c.Erro == QLatin1String("<nada>"))
            EXPECT_TRUE(dados.isEmpty());
        // Both bytes stay readable even when the command raised an error.
        EXPECT_EQ(Driver().ST1(), c.ST1);
        EXPECT_EQ(Driver().ST2(), c.ST2);
    }
}

TEST_F(ImpressoraICash, EstadoPeloST1)
{
    Ativa();
    struct Caso {
        char ST1;
        TZIVoECFEstado Estado;
    };
    // The state comes from ST1 alone, as ST2 is blank in these cases. 'C' maps to no state and
    // gives estDesconhecido.
    for (const Caso& c : {Caso{'H', estLivre}, Caso{'2', estVenda}, Caso{'5', estPagamento}, Caso{'A', estNaoFiscal},
                          Caso{'F', estRelatorio}, Caso{'D', estBloqueada}, Caso{'E', estRequerZ},
                          Caso{'C', estDesconhecido}}) {
        Impressora.Status(c.ST1, ' ');
        EXPECT_EQ(Ecf.Estado(), c.Estado) << c.ST1;
    }
}

TEST_F(ImpressoraICash, TabelasDosRegistros)
{
    Ativa();
    // A rate register holds the type letter, the rate, a blank and the total in cents, so
    // 0000000012345 is 123.45. The rate may use a point or a comma. The index is the letter plus
    // the row's position, which makes the second row S02. The F entry in register 21 adds no row.
    Impressora.Registro(19, "T18.00 0000000012345");
    Impressora.Registro(20, "S05,00 0000000000100");
    Impressora.Registro(21, "F00.00 0000000000100");
    Driver().CarregaAliquotas();
    QStringList aliquotas;
    for (TZIVoECFAliquota* a : *Ecf.Aliquotas())
        aliquotas << a->AsString();
    EXPECT_EQ(aliquotas, (QStringList{QStringLiteral("1|T01|18|T|123,45|"), QStringLiteral("2|S02|5|S|1|")}));
    Impressora.Registro(21, "S03.00 0000000000000");
    Driver().CarregaAliquotas();
    // The third object is S03, so loading again replaces the rows instead of appending to them.
    EXPECT_EQ(Ecf.Aliquotas()->Objects(2)->Indice(), "S03");

    // Total in cents, name and a flag for linked receipts. Register 65 is the first payment form,
    // so this single row keeps index 02: the index follows the register, not the position in the
    // list.
    Impressora.Registro(66, "00000000012345 DINHEIRO       1");
    Driver().CarregaFormasPagamento();
    ASSERT_EQ(Ecf.FormasPagamento()->Count(), 1);
    EXPECT_EQ(Ecf.FormasPagamento()->Objects(0)->Indice(), "02");
    EXPECT_EQ(Ecf.FormasPagamento()->Objects(0)->Descricao(), "DINHEIRO");
    EXPECT_EQ(Ecf.FormasPagamento()->Objects(0)->Total(), 123.45);
    EXPECT_TRUE(Ecf.FormasPagamento()->Objects(0)->PermiteVinculado());

    // Rate texts as the item command takes them (the rows: T01 18 %, S02 5 %).
    struct Caso {
        QString Texto, Resultado;
        bool Linha;
    };
    for (const Caso& c : {Caso{QStringLiteral("I"), QStringLiteral("I1     "), false},
                          Caso{QStringLiteral("T1"), QStringLiteral("T18,00%"), true},
                          Caso{QStringLiteral("S2"), QStringLiteral("S05,00%"), true}}) {
        QString texto = c.Texto;
        EXPECT_EQ(Driver().AchaICMSAliquota(texto) != nullptr, c.Linha) << c.Texto.toStdString();
        EXPECT_EQ(texto, c.Resultado);
    }
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaAliquota(18, u'T', QString()); }),
              QString::fromUtf8("ECF ICash só permite programação de Aliquotas em Estado de Intervenção técnica."));
}

TEST_F(ImpressoraICash, ComandosDoCupom)
{
    Ativa();
    // The printer's clock for the Z cases: a given time is compared with it and the difference
    // goes into command 72. Three seconds behind gives 13, ten ahead gives 05, since the
    // correction stops at five seconds. Without a valid time the clock is not read and 00 is sent.
    Impressora.Registro(81, "15032024100000");
    // The reply to a sale is the item's number, which the discount or surcharge command 26 carries
    // at its end.
    Impressora.Resposta("21", "004");
    const QByteArray cod = QByteArray("789").leftJustified(14), desc = QByteArray("ARROZ").leftJustified(28);
    struct Caso {
        std::function<void()> Acao;
        QList<QByteArray> Comandos;
    };
    // Quantities go in thousandths and prices with the number of decimals behind them: 1.234
    // becomes 00001234 and 3, 1.5 becomes 00000150 and 2. In commands 26 and 27 an amount and a
    // percentage have separate fields and the unused one is zero: 0.3 off sends 30 cents, 10 % on
    // sends 1000. Line feeds are capped at 99.
    const Caso casos[] = {
        {[&] { Driver().VendeItem("789", "ARROZ", "T18,00%", 1, 1.234, 0, "UN", "$", "D", 0); },
         {"21" + cod + desc + "0001000" + "UN " + "00001234" + "3" + "T18,00%"}},
        {[&] { Driver().VendeItem("789", "ARROZ", "F1     ", 2.5, 1.5, 0.3, "UN", "$", "D", 0); },
         {"21" + cod + desc + "0002500" + "UN " + "00000150" + "2" + "F1     ", "26" "2" "0000" "000000000030" "004"}},
        {[&] { Driver().VendeItem("789", "ARROZ", "F1     ", 1, 1, 10, "UN", "%", "A", 0); },
         {"21" + cod + desc + "0001000" + "UN " + "00000100" + "2" + "F1     ", "26" "3" "1000" "000000000000" "004"}},
        {[&] { Driver().SubtotalizaCupom(-1.5, QByteArray()); }, {"27" "2" "0000" "000000000150"}},
        {[&] { Driver().EfetuaPagamento("01", 12.5, QByteArray(), false, 0); }, {"22" "01" "0000000001250"}},
        {[&] { Driver().PulaLinhas(150); }, {"4499"}},
        {[&] { Driver().ReducaoZ(TRelogioTeste::Inicio().addSecs(-3)); }, {"67081", "7213"}},
        {[&] { Driver().ReducaoZ(TRelogioTeste::Inicio().addSecs(10)); }, {"67081", "7205"}},
        {[&] { Driver().ReducaoZ(TRelogioTeste::Inicio()); }, {"67081", "7200"}},
        {[&] { Driver().ReducaoZ(QDateTime()); }, {"7200"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Enviados(c.Acao), c.Comandos);
    // 10000 in thousandths would need eight digits, one more than the quantity field has.
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "F1", 10000, 1, 0, "UN", "$", "D", 0); }),
              QStringLiteral("Quantidade deve ser inferior a 9999."));
}

TEST_F(ImpressoraICash, RodapeEConsumidor)
{
    Ativa();
    Ecf.Consumidor()->AtribuiConsumidor(QStringLiteral("12345678901"), QStringLiteral("JOSE"), QStringLiteral("RUA A"));
    // Closing sends the footer, then the consumer, then command 17. Command 23 takes four lines at
    // a time, so six lines need two commands and the second is filled up with blank lines.
    const QList<QByteArray> cmds = Enviados([&] { Driver().FechaCupom("L1\nL2\nL3\nL4\nL5\nL6", 0); });
    auto linha = [](const QByteArray& L) { return '0' + L.leftJustified(48); };
    ASSERT_EQ(cmds.size(), 4);
    EXPECT_EQ(cmds.at(0), "23" + linha("L1") + linha("L2") + linha("L3") + linha("L4"));
    EXPECT_EQ(cmds.at(1), "23" + linha("L5") + linha("L6") + linha("") + linha(""));
    // The document field is 32 bytes: the first 18 take a CNPJ, the last 14 a CPF, and the half
    // not in use stays blank. CampoDocumento is checked below with a CNPJ.
    EXPECT_EQ(cmds.at(2), "2C" + QByteArray("JOSE").leftJustified(30) + QByteArray("RUA A").leftJustified(79) +
                              QByteArray(18, ' ') + "123.456.789-01");
    EXPECT_EQ(cmds.at(3), "17");
    // Sent once.
    EXPECT_EQ(Enviados([&] { Driver().FechaCupom(QByteArray(), 0); }), QList<QByteArray>{"17"});
    EXPECT_EQ(TZIVoECFICash::CampoDocumento(QStringLiteral("12345678000195")),
              "12.345.678/0001-95" + QByteArray(14, ' '));
}

TEST_F(ImpressoraICash, SangriaESuprimento)
{
    Ativa();
    // The tables must be loaded from these registers first, because the cash commands send row
    // numbers, not names: register 45 is row 01 and register 46 row 02.
    Impressora.Registro(45, QByteArray(18, '0') + "SANGRIA        ");
    Impressora.Registro(46, QByteArray(18, '0') + "FUNDO DE CAIXA ");
    Impressora.Registro(65, QByteArray(15, '0') + "DINHEIRO       0");
    Driver().CarregaComprovantesNaoFiscais();
    Driver().CarregaFormasPagamento();
    // Blanks and letter case in the names do not matter. The text "suprimento" leads to row 02,
    // FUNDO DE CAIXA, and 10 goes out as 1000 cents.
    EXPECT_EQ(Enviados([&] { Driver().Suprimento(10, QByteArray(), QStringLiteral(" suprimento "),
                                                 QStringLiteral("dinheiro"), 0); }),
              QList<QByteArray>{"41" "02" "01" "0000000001000"});
    // A note adds a block of four lines, 49 bytes each, the rest blank; without a note, as above,
    // the command ends after the amount.
    EXPECT_EQ(Enviados([&] { Driver().Sangria(2.5, "OBS", QStringLiteral("sangria"), QStringLiteral("DINHEIRO"), 0); }),
              QList<QByteArray>{"41" "01" "01" "0000000000250" + ('0' + QByteArray("OBS").leftJustified(48)) +
                                ('0' + QByteArray(48, ' ')).repeated(3)});
    EXPECT_EQ(MensagemDe([&] { Driver().Sangria(1, QByteArray(), QStringLiteral("SANGRIA"), QStringLiteral("CHEQUE"), 0); }),
              QString::fromUtf8("Não existe nenhuma Forma de Pagamento cadastrada como: \"CHEQUE\""));
}

}  // namespace

namespace {

TEST_F(ImpressoraICash, LeiturasSeriais)
{
    Ativa();
    // The length is given because the text holds a zero byte, where a plain literal would stop.
    // The driver turns that byte into a blank and splits the text at the line feed.
    Impressora.RespostaSerial("660", QByteArray("LINHA\0UM\nDOIS", 13));
    Impressora.RespostaSerial("650", "X");
    QStringList linhas;
    Driver().LeituraMemoriaFiscalSerial(1, 5, linhas, false);
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("LINHA UM"), QStringLiteral("DOIS")}));
    // The list still holds the earlier lines, so the single X below shows that a read replaces its
    // content.
    Driver().LeituraXSerial(linhas);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("X")});
    // The mode lasts one command: a register read afterwards is an ordinary reply.
    Impressora.Registro(91, "ABC123");
    EXPECT_EQ(Ecf.NumSerie(), "ABC123");
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"660", "650", "67091"}));
}

}  // namespace

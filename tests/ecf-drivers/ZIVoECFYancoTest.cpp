// The Yanco driver on a pseudo-terminal: frames and their sums, the acknowledgement and
// its retry question, return codes, the amount paid kept in the state file, the item
// fields and the state from the status command.

#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "IniFile.h"
#include "YancoTeste.h"

#include <QFile>

namespace {

// Scripts a simulated printer's replies, runs the driver directly or through the component, and
// compares the bytes the printer got with the value, event or error that came back. Activation
// comes first in the tests and uses up sequence numbers itself, so expected frames depend on what
// was sent before. Quadros holds whole frames with sequence number and sum, Comandos just the
// command texts, and LimpaRecebido empties the record between steps. The text below is the advice
// that the retry question adds to an error message.
const QString Conselho = QString::fromUtf8(
    "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\nexperimente desligar a impressora durante 5 seg,\r\n"
    "liga-la novamente, e repetir a operação...");

// The commands starting with Prefixo.
QList<QByteArray> ComPrefixo(const QList<QByteArray>& Comandos, const QByteArray& Prefixo)
{
    // Order and repeats are kept, so comparing the result with a one-element list also proves that
    // the command went out exactly once.
    QList<QByteArray> r;
    for (const QByteArray& c : Comandos)
        if (c.startsWith(Prefixo))
            r << c;
    return r;
}

TEST_F(ImpressoraYanco, QuadrosComSequenciaESoma)
{
    Ecf.Ativar();
    // Activation first echoes a four-letter text under the first sequence number.
    ASSERT_FALSE(Impressora.Quadros().isEmpty());
    const QByteArray eco = Impressora.Quadros().first();
    // The literal is split after \x02 because a hex escape would otherwise swallow the digits that
    // follow it.
    EXPECT_EQ(eco.left(7), QByteArray("\x02" "00011F"));
    // 14 bytes: 02, four sequence digits, "1F", the four letters, 03 and two sum bytes.
    EXPECT_EQ(eco.size(), 14);
    // This empties the printer's record but leaves the driver's counter alone, which is why the
    // next frame carries 0004.
    Impressora.LimpaRecebido();

    Impressora.LimpaRecebido();
    Driver().EnviaComando("34077");
    Driver().EnviaComando("25");
    // Activation took 0001 to 0003 (echo, status, operator).
    // 02 "0004" "34077" 03: 2 + 48*3 + 52 + 51 + 52 + 48 + 55 + 55 + 3 = 462 = 01CEh;
    // 02 "0005" "25" 03: 2 + 48*3 + 53 + 50 + 53 + 3 = 305 = 0131h.
    EXPECT_EQ(Impressora.Quadros(), (QList<QByteArray>{Bytes({2, '0', '0', '0', '4', '3', '4', '0', '7', '7', 3, 1, 0xCE}),
                                                       Bytes({2, '0', '0', '0', '5', '2', '5', 3, 1, 0x31})}));
}

TEST_F(ImpressoraYanco, SequenciaVoltaAUmDepoisDe9999)
{
    Ativa();
    // The counter can only be moved by sending. mid(1, 4) skips the 02 byte to read the sequence
    // digits, and enviados ends the loop should 9999 never turn up.
    int enviados = 0;
    do {
        Driver().EnviaComando("26");
    } while (Impressora.Quadros().last().mid(1, 4) != "9999" && ++enviados < 10000);
    Driver().EnviaComando("25");
    // 0000 is not used after 9999. The sum is 2 + 48*3 + 49 + 50 + 53 + 3 = 301 = 012Dh, high byte
    // first.
    EXPECT_EQ(Impressora.Quadros().last(), Bytes({2, '0', '0', '0', '1', '2', '5', 3, 1, 0x2D}));
}

TEST_F(ImpressoraYanco, ConfirmacaoEPerguntaDeRetentar)
{
    Ativa();
    QStringList perguntas;
    bool retenta = true;
    // The handler holds retenta by reference, so changing the variable later in the test changes
    // the answer without setting a new handler.
    Ecf.SetOnMsgRetentar([&](const QString& Mensagem, const QString& Situacao, bool& Result) {
        perguntas << Situacao + u'|' + Mensagem;
        Result = retenta;
    });

    // NAK: the question, then the same frame again.
    Impressora.Confirmacao({0x15});
    Driver().EnviaComando("26");
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("LerACK|") +
                                     QString::fromUtf8("Impressora Yanco não reconheceu o Comando") + Conselho});
    ASSERT_EQ(Impressora.Quadros().size(), 2);
    // Equal frames mean that a retry keeps its sequence number instead of taking the next one.
    EXPECT_EQ(Impressora.Quadros().at(0), Impressora.Quadros().at(1));

    // From here the question is answered with no, so a bad acknowledgement has to end in an
    // exception.
    retenta = false;
    struct Caso {
        // -1 is the case of no acknowledgement byte at all; 41h is a byte that is neither accepted
        // nor a NAK.
        int Byte;
        QString Erro;
    };
    for (const Caso& c : {Caso{-1, QString::fromUtf8("Impressora Yanco não responde (ACK = 0)")},
                          Caso{0x41, QString::fromUtf8("Erro. Resposta da Impressora Yanco inválida")}}) {
        perguntas.clear();
        Impressora.Confirmacao({c.Byte});
        // The exception carries the bare error, while the question shows the same error followed
        // by the advice.
        EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando("26"); }), c.Erro);
        EXPECT_EQ(perguntas, QStringList{QStringLiteral("LerACK|") + c.Erro + Conselho});
    }
}

TEST_F(ImpressoraYanco, CodigosDeRetorno)
{
    Ativa();
    int semPapel = 0;
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: Yanco\n\n");
    struct Caso {
        QByteArray Dados;
        bool SequenciaErrada;
        QString Erro;  // "<nada>": success
        int SemPapel;
    };
    // A two-character reply is taken as a return code, a longer one as data: "1234567" comes back
    // whole although it begins with 12. Codes without a text of their own are shown by number, as
    // 99 is, and 10 raises nothing but fires the out-of-paper event.
    const Caso casos[] = {
        {"00", false, QStringLiteral("<nada>"), 0},
        {"1234567", false, QStringLiteral("<nada>"), 0},
        {"00", true, prefixo + QString::fromUtf8("Retorno da Impressora inválido."), 0},
        {"35", false, prefixo + QString::fromUtf8("Campo numérico inválido"), 0},
        {"71", false, prefixo + QString::fromUtf8("Excedido limite de cupons não fiscais vinculados"), 0},
        {"99", false, prefixo + QString::fromUtf8("Erro Código (99)"), 0},
        {"10", false, QStringLiteral("<nada>"), 1},
    };
    for (const Caso& c : casos) {
        // The handler counts across the whole test, so each case starts again from zero.
        semPapel = 0;
        Impressora.RespostaUmaVez("34077", c.Dados);
        if (c.SequenciaErrada)
            Impressora.SequenciaErrada("0999");
        QString cupom;
        EXPECT_EQ(MensagemDe([&] { cupom = Ecf.NumCupom(); }), c.Erro) << c.Dados.constData();
        // The coupon number is compared just for plain successes; with code 10 only the event
        // counts.
        if (c.Erro == QLatin1String("<nada>") && !c.SemPapel)
            EXPECT_EQ(cupom, QString::fromLatin1(c.Dados));
        EXPECT_EQ(semPapel, c.SemPapel) << c.Dados.constData();
    }
}

TEST_F(ImpressoraYanco, TotalPagoNoArquivoDeEstado)
{
    Ativa();
    // The 4 in the eleventh position reports a receipt in payment, which the Estado check below
    // relies on.
    Impressora.Resposta("25", "0020000000400000000000");
    Driver().SubtotalizaCupom(-1, QByteArray());
    Driver().SubtotalizaCupom(-1, QByteArray());
    Driver().EfetuaPagamento(QStringLiteral("01"), 12.5, QByteArray(), false, 0);
    // Two subtotal calls leave a single 1B command, so the second one does not apply the discount
    // of 1 again.
    EXPECT_EQ(ComPrefixo(Impressora.Comandos(), "1B"), QList<QByteArray>{"1B0000000001000" "00000"});
    // Payment method 01, then 12.5 in thousandths: 12500.
    EXPECT_EQ(ComPrefixo(Impressora.Comandos(), "15"), QList<QByteArray>{"15010000000012500"});
    // The state file writes the amount with a decimal comma.
    EXPECT_EQ(TIniFile(ArquivoEstado()).ReadString(QStringLiteral("Variaveis"), QStringLiteral("TotalPago")),
              QStringLiteral("12,5"));
    EXPECT_EQ(Driver().Estado(), estPagamento);
    // A driver made afterwards (as after a restart) reads it back.
    TZIVoECF outro;
    outro.SetModelo(ecfYanco);
    EXPECT_EQ(static_cast<TZIVoECFYanco&>(*outro.ECF()).TotalPago(), 12.5);
    Driver().FechaCupom("linha 1\nlinha 2", 0);
    // The line break is dropped and the message padded with blanks to 168 characters.
    EXPECT_EQ(Impressora.Comandos().last(), "1600" + QByteArray("linha 1linha 2").leftJustified(168, ' '));
    EXPECT_EQ(Driver().TotalPago(), 0);
    // Another new driver reading 0 shows that closing the receipt cleared the file too, not just
    // the value in memory.
    TZIVoECF depois;
    depois.SetModelo(ecfYanco);
    EXPECT_EQ(static_cast<TZIVoECFYanco&>(*depois.ECF()).TotalPago(), 0);
}

TEST_F(ImpressoraYanco, CamposDoItem)
{
    Ativa();
    Driver().AbreCupom();
    // Price and quantity travel in thousandths: 2.0 is 000002000, 1.5 is 0001500, and their total
    // 3.0 is 000000003000. The item number goes before the description, and the two together are
    // cut to 30 characters.
    Driver().VendeItem(QStringLiteral("789"), QStringLiteral("ARROZ TIPO 1 PACOTE DE CINCO QUILOS"),
                       QStringLiteral("T3"), 1.5, 2.0, 0, QStringLiteral("UN"), QStringLiteral("$"),
                       QStringLiteral("D"), 0);
    // A discount goes out as a separate command 18 after its item: 0.5 in money fills the amount
    // field with 500.
    Driver().VendeItem(QStringLiteral("790"), QStringLiteral("FEIJAO"), QStringLiteral("F1"), 1, 3.0, 0.5,
                       QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
    // A percentage fills the other field, 10 % as 1000, and the surcharge changes the last digit
    // from 0 to 3.
    Driver().VendeItem(QStringLiteral("791"), QStringLiteral("SAL"), QStringLiteral("I"), 2, 1.0, 10,
                       QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("A"), 0);
    // Closing restarts the item count, so the next sale is numbered 001 again.
    Driver().FechaCupom(QByteArray(), 0);
    Driver().VendeItem(QStringLiteral("1"), QStringLiteral("OVO"), QStringLiteral("N"), 1, 1.0, 0,
                       QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
    const QList<QByteArray> esperado = {
        "130",
        "14" + QByteArray("789").leftJustified(13) + "001 ARROZ TIPO 1 PACOTE DE CIN" + "000002000" + "0001500" +
            "000000003000" + "03" + "0",
        "14" + QByteArray("790").leftJustified(13) + QByteArray("002 FEIJAO").leftJustified(30) + "000003000" +
            "0001000" + "000000003000" + "14" + "0",
        "18" "000000000500" "0000" "0",
        "14" + QByteArray("791").leftJustified(13) + QByteArray("003 SAL").leftJustified(30) + "000001000" +
            "0002000" + "000000002000" + "15" + "0",
        "18" "000000000000" "1000" "3",
        "1600" + QByteArray(168, ' '),
        "14" + QByteArray("1").leftJustified(13) + QByteArray("001 OVO").leftJustified(30) + "000001000" +
            "0001000" + "000000001000" + "16" + "0",
    };
    // Stopping at the shorter list avoids reading past its end; the size check afterwards catches
    // missing or extra commands.
    for (int i = 0; i < esperado.size() && i < Impressora.Comandos().size(); ++i)
        EXPECT_EQ(Impressora.Comandos().at(i), esperado.at(i)) << i;
    EXPECT_EQ(Impressora.Comandos().size(), esperado.size());

    // Starting from an empty record lets the last check prove that neither refused sale reached
    // the printer.
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] {
                  Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T1"), 10000, 1.0, 0,
                                     QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
              }),
              QStringLiteral("Quantidade deve ser inferior a 9999."));
    // A price too wide for its field is refused before sending.
    EXPECT_EQ(MensagemDe([&] {
                  // 1000000 in thousandths is 1000000000, ten digits for a field of nine.
                  Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T1"), 1, 1000000, 0,
                                     QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
              }),
              QString::fromUtf8("Valor excede o tamanho do campo (9 dígitos): 1000000000"));
    EXPECT_TRUE(Impressora.Comandos().isEmpty());
}

TEST_F(ImpressoraYanco, EstadoPeloStatus)
{
    Ativa();
    struct Caso {
        QByteArray Status;
        TZIVoECFEstado Estado;
    };
    // The third character gives the basic state: 2 free, 3 X report required, 4 blocked. A 2 or 4
    // in the eleventh means sale or payment and takes precedence, as in the last case, where the
    // third is 3.
    const Caso casos[] = {
        {"00300000000", estRequerX},   {"00400000000", estBloqueada}, {"00200000000", estLivre},
        {"00900000000", estDesconhecido}, {"00200000002", estVenda},  {"00300000004", estPagamento},
    };
    for (const Caso& c : casos) {
        Impressora.Resposta("25", c.Status + "000000");
        EXPECT_EQ(Ecf.Estado(), c.Estado) << c.Status.constData();
    }
    // One status reply answers all three questions. Its digits 150324 are day, month and two-digit
    // year, giving 15/03/2024 at midnight.
    Impressora.Resposta("25", QByteArray("00200010100000000000000000000000000000000000150324").leftJustified(60, '0'));
    EXPECT_FALSE(Ecf.GavetaAberta());
    EXPECT_TRUE(Ecf.PoucoPapel());
    EXPECT_EQ(Ecf.DataMovimento(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
}

TEST_F(ImpressoraYanco, TabelasELeitores)
{
    Ativa();
    // Offsets count from zero. Rates are four digits with two decimals, five bytes apart from
    // offset 1, so rate 03 sits at 1 + 2*5 = 11.
    QByteArray tabela(800, ' ');
    tabela.replace(1, 4, "1800");   // rate 01: 18 %
    tabela.replace(11, 4, "0700");  // rate 03: 7 %
    tabela.replace(97, 15, "DINHEIRO       ");
    // A name of dashes is an unused slot: it is left out, yet the next one keeps index 03. Blank
    // rate 02 is treated alike.
    tabela.replace(112, 15, "---            ");
    tabela.replace(127, 15, "CARTAO         ");
    tabela.replace(749, 4, "0012");
    tabela.replace(754, 4, "0345");
    Impressora.Resposta("2E", tabela);
    Driver().CarregaAliquotas();
    Driver().CarregaFormasPagamento();
    QStringList aliquotas, formas;
    for (TZIVoECFAliquota* a : *Ecf.Aliquotas())
        aliquotas << a->Indice() + u'=' + QString::number(a->Aliquota());
    for (TZIVoECFFormaPagamento* f : *Ecf.FormasPagamento())
        formas << f->Indice() + u'=' + f->Descricao();
    EXPECT_EQ(aliquotas, (QStringList{QStringLiteral("01=18"), QStringLiteral("03=7")}));
    EXPECT_EQ(formas, (QStringList{QStringLiteral("01=DINHEIRO"), QStringLiteral("03=CARTAO")}));
    EXPECT_EQ(Ecf.NumCRO(), "0012");
    EXPECT_EQ(Ecf.NumCRZ(), "0345");

    // DataHora joins two replies, date and time; the V after the time signals daylight saving.
    Impressora.Resposta("34071", "15/03/24");
    Impressora.Resposta("34070", "10:42:00V");
    // The amount is in cents: 12345 becomes 123.45.
    Impressora.Resposta("34072", "000000012345");
    Impressora.Resposta("34073", "  CN12.345.678/0001-95  ");
    // The three leading letters are skipped and 250 cents read as 2.5.
    Impressora.Resposta("34008", "ABC000000000250");
    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2024, 3, 15), QTime(10, 42)));
    EXPECT_TRUE(Ecf.HorarioVerao());
    EXPECT_EQ(Ecf.Subtotal(), 123.45);
    EXPECT_EQ(Ecf.CNPJ(), "12.345.678/0001-95");
    EXPECT_EQ(Ecf.TotalCancelamentos(), 2.5);
}

}  // namespace

namespace {

TEST_F(ImpressoraYanco, EcoErradoNaoAtiva)
{
    // Activation expects its own four letters back. A different text makes it fail and leaves the
    // driver inactive.
    Impressora.Resposta("1F", "ABCD");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), QStringLiteral("Erro inicializando a impressora Yanco"));
    EXPECT_FALSE(Driver().Ativo());
}

}  // namespace

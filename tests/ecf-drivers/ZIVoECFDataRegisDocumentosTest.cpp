// The DataRegis driver's coupon, non-fiscal receipt, summer time and cheques against the
// fake printer; the frames' commands are the oracle.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DataRegisTeste.h"
#include "ErroTeste.h"
#include "IniFile.h"

namespace {

// Fills the item's text block to its fixed 36 characters; the text must not be longer, or the
// fields after it would move.
QByteArray Bloco(const QByteArray& Texto) { return Texto + QByteArray(36 - Texto.size(), ' '); }

TEST_F(ImpressoraDataRegis, VendeItem)
{
    Ativa();
    struct Caso {
        double Qtd, Preco, Desconto;
        const char* Tipo;
        QByteArray Esperado;
    };
    // After the block come the rate code, quantity in thousandths, unit price and discount in
    // hundredths of a percent: 1.5 is "001500" and 10 % is "1000". The price is in cents, so 1.5
    // is "000000150", unless it needs a third decimal. The block holds the code in six digits, the
    // item's number and the trimmed description.
    const Caso casos[] = {
        // Three decimals: "a", the price in thousandths and a trailing "A".
        {1, 1.005, 10, "%", "a" + Bloco("000789 001 ARROZ") + "01" + "001000" + "000001005" + "1000" + "A" + "01"},
        {1.5, 1.5, 0, "%", "A" + Bloco("000789 002 ARROZ") + "01" + "001500" + "000000150" + "0000" + "01"},
        {999.999, 1, 0, "%", "A" + Bloco("000789 003 ARROZ") + "01" + "999999" + "000000100" + "0000" + "01"},
        // 0,30 of 3,00: 10 %.
        {2, 1.5, 0.3, "$", "A" + Bloco("000789 004 ARROZ") + "01" + "002000" + "000000150" + "1000" + "01"},
    };
    // The four sales go to one coupon, so the item number in the block rises from 001 to 004.
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        Driver().VendeItem("789", " ARROZ ", "01", c.Qtd, c.Preco, c.Desconto, "UN", c.Tipo, "D", 0);
        QList<QByteArray> itens;
        // Length tells an item apart from the short status and query commands sent around it.
        for (const QByteArray& cmd : Impressora.Comandos())
            if (cmd.size() > 30)
                itens.append(cmd);
        ASSERT_EQ(itens.size(), 1);
        EXPECT_EQ(itens.first(), c.Esperado) << c.Preco;
    }
    EXPECT_EQ(Driver().ItensCupom().size(), 4);
    // The items are also kept in the state file, keyed from "000", and the running total there is
    // gross: neither the 10 % nor the 0.30 discount is taken off.
    TIniFile ini(ArquivoEstado());
    // Stored without the leading letter and without the three-decimal "A", so 57 characters of
    // fields are followed directly by the final "01".
    EXPECT_EQ(ini.ReadString("Itens", "000"), QString::fromLatin1(casos[0].Esperado.mid(1, 36 + 2 + 6 + 9 + 4) + "01"));
    EXPECT_EQ(ini.ReadString("Itens", "003"), QString::fromLatin1(casos[3].Esperado.mid(1)));
    // 1,005 rounded (ABNT) to 1,00; 2,25; 999,999 truncated to 999,99; 3,00.
    EXPECT_EQ(ini.ReadString("Variaveis", "TotalAcumulado"), "1006,24");

    // The quantity field has six digits in thousandths. 999.999 still fits, as the third case
    // shows, and 999.9991 is refused.
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 999.9991, 1, 0, "UN", "%", "D", 0); }),
              QStringLiteral("Quantidade deve ser inferior a 9999."));
    // With the unit table loaded, a unit missing from it is refused; here it holds KG.
    Impressora.Resposta("m", "02KG");
    Driver().CarregaUnidadesMedida();
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 1, 1, 0, "XX", "%", "D", 0); }),
              QString::fromUtf8("Unidade de Medida não cadastrada"));
}

TEST_F(ImpressoraDataRegis, SubtotalRodapeEPagamentos)
{
    Ativa();
    QByteArray texto;
    for (int i = 1; i <= 8; ++i)
        texto += "LINHA " + QByteArray::number(i) + "\n";
    Impressora.LimpaRecebido();
    // Sends the footer, while the adjustment of -2 is kept for later. Of the eight lines six are
    // used, each an "S" and 40 characters, which makes 1 + 6 * 41 = 247.
    Driver().SubtotalizaCupom(-2, texto);
    const QByteArray rodape = Impressora.Comandos().first();
    EXPECT_EQ(rodape.size(), 1 + 6 * 41);
    EXPECT_EQ(rodape.mid(1, 41), "S" + QByteArray("LINHA 1") + QByteArray(33, ' '));
    EXPECT_EQ(rodape.mid(1 + 5 * 41, 8), "SLINHA 6");

    // The adjustment goes with the first payment.
    Impressora.LimpaRecebido();
    Driver().EfetuaPagamento("01", 10, "", false, 0);
    // Ten in cents, then the adjustment without its sign, then "D" for a discount.
    EXPECT_EQ(Impressora.Comandos().first(), "c01" + QByteArray("00000000001000") + "00000000000200" + "D");
    // The discount counts as settled value: 10 paid plus 2.
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 12);
    // Once a subtotal is made, another is refused, even with a zero adjustment.
    EXPECT_EQ(MensagemDe([&] { Driver().SubtotalizaCupom(0, ""); }), QString::fromUtf8("SubTotalizaCupom já efetuado"));
}

TEST_F(ImpressoraDataRegis, CancelaCupomTotalizadoEmZero)
{
    // The first status letter places the printer: V with a sale open, F in payment. The reply to
    // "C" carries the amount, here zero.
    Impressora.Status("VSSNSK");
    Impressora.Resposta("C", "S00000000000000");
    Ativa();
    Driver().VendeItem("1", "X", "01", 1, 1, 0, "UN", "%", "D", 0);
    Impressora.LimpaRecebido();
    Driver().CancelaCupom(0);
    // Leaves out the status and total queries, so what remains is the action taken: a payment of
    // zero under code "00", with no "F".
    QList<QByteArray> sem;
    for (const QByteArray& c : Impressora.Comandos())
        if (c != "R" && c != "C")
            sem.append(c);
    EXPECT_EQ(sem, QList<QByteArray>{"D00" + QByteArray(14, '0')});
    // The driver's item list and paid total must be emptied too, or the next coupon would start
    // with old values.
    EXPECT_TRUE(Driver().ItensCupom().isEmpty());
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 0);

    // In payment: the rest paid with "00", then cancelled.
    Impressora.Status("FSSNSK");
    Impressora.Resposta("C", "T00000000000500");
    Impressora.LimpaRecebido();
    Driver().CancelaCupom(0);
    EXPECT_TRUE(Impressora.Comandos().contains("F"));
}

TEST_F(ImpressoraDataRegis, NaoFiscal)
{
    Ativa();
    // Both neighbours of the range 90 to 99, and a code that is not a number, get the same
    // message.
    for (const char* cnf : {"89", "100", "x"})
        EXPECT_EQ(MensagemDe([&] { Driver().RegistraItemNaoFiscal(cnf, 1, ""); }),
                  QStringLiteral("CodCnf fora da faixa permitida de 90 a 99"))
            << cnf;
    Impressora.LimpaRecebido();
    Driver().NaoFiscalCompleto("90", 5, "01", "", 0);
    // A non-fiscal entry is sent as an ordinary item: 36 underscores for the text, quantity 1.000,
    // the value in cents, no discount and "00" in the last field. The payment follows as "D01"
    // with 14 digits.
    EXPECT_EQ(Impressora.Comandos().first(),
              "A" + QByteArray(36, '_') + "90" + "001000" + "000000500" + "000000");
    EXPECT_TRUE(Impressora.Comandos().contains("D01" + QByteArray("00000000000500")));
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaNaoFiscal(); }),
              QString::fromUtf8("Impressora Dataregis não possui esse recurso"));
}

TEST_F(ImpressoraDataRegis, HorarioDeVerao)
{
    Ativa();
    struct Caso {
        const char* Relogio;
        const char* Erro;  // nullptr: sent
        const char* Enviado;
    };
    // A V between date and time means summer time is on, and the call without an argument switches
    // to the opposite. Leaving is allowed from 23:00 and entering from 01:00; each refusal has its
    // accepted counterpart. "TD" leaves and "TA" enters.
    const Caso casos[] = {
        {"02/03/24V22:59", "Não é possível retornar do horário de verão.\rAguarde ate as 00:00 para poder alterar.", nullptr},
        {"02/03/24 00:30", "Não é possível mudar para o horário de verão.\rAguarde ate a hora 01:00 para poder alterar",
         nullptr},
        {"02/03/24V23:00", nullptr, "TD"},
        {"02/03/24 01:00", nullptr, "TA"},
    };
    for (const Caso& c : casos) {
        Impressora.Resposta("d", c.Relogio);
        Impressora.LimpaRecebido();
        const QString erro = MensagemDe([&] { Driver().MudaHorarioVerao(); });
        if (c.Erro)
            EXPECT_EQ(erro, QString::fromUtf8(c.Erro)) << c.Relogio;
        else
            EXPECT_TRUE(Impressora.Comandos().contains(c.Enviado)) << c.Relogio;
    }
    Impressora.LimpaRecebido();
    // The clock reply is still the last one of the table, without the V.
    Driver().MudaHorarioVerao(false);  // already out of summer time: nothing
    EXPECT_FALSE(Impressora.Comandos().contains("TA"));
}

TEST_F(ImpressoraDataRegis, Cheques)
{
    Ativa();
    EXPECT_EQ(Driver().ModelosCheque().size(), 83);
    Impressora.LimpaRecebido();
    const QDateTime data(QDate(2024, 3, 2), QTime(0, 0));
    Driver().ImprimeCheque("1", -150.5, "FULANO", "SAO PAULO", data, "");
    const QByteArray cheque = Impressora.Comandos().first();
    // "UA", the 20-digit layout of the bank, the amount in 14 digits without its sign, the payee
    // in 50 characters, the town in 20 and the date in six: 112 in all.
    EXPECT_EQ(cheque, "UA" + QByteArray("02750412070010001325") + "00000000015050" + "FULANO" +
                          QByteArray(44, ' ') + "SAO PAULO" + QByteArray(11, ' ') + "020324");
    EXPECT_EQ(cheque.size(), 112);

    // Outer blanks are trimmed and "1" finds bank 001, but "0341" is not reduced to 341 and gives
    // another layout. An unknown bank gives an empty text, which ImprimeCheque turns into an
    // error.
    const std::pair<const char*, const char*> bancos[] = {
        {" 341 ", "02800512070010001334"}, {"0341", "01650400060008001021"}, {"1", "02750412070010001325"}, {"900", ""}};
    for (const auto& [banco, modelo] : bancos)
        EXPECT_EQ(Driver().AchaModeloBanco(banco), modelo) << banco;
    EXPECT_EQ(MensagemDe([&] { Driver().ImprimeCheque("900", 1, "", "", data, ""); }),
              QString::fromUtf8("Modelo de cheque do Banco: 900 não encontrado"));

    // A file of layouts: the first row of a bank wins.
    const QString arquivo = PastaPrograma() + QStringLiteral("prgbco.txt");
    {
        // The inner block closes the file, so its contents are on disk before the driver reads it.
        // A row is three digits of bank, 24 characters of name and 20 of layout.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("001" + QByteArray("BANCO UM").leftJustified(24) + "11111111111111111111\r\n001" +
                QByteArray("BANCO DOIS").leftJustified(24) + "22222222222222222222\r\n");
    }
    // An empty name makes the driver look for prgbco.txt in the program's folder and, if it is
    // there, load it in place of the built-in layouts.
    Driver().SetArqPrgBcoTXT(QString());
    EXPECT_EQ(Driver().AchaModeloBanco("1"), "11111111111111111111");
    // Both rows are kept although the lookup stops at the first.
    EXPECT_EQ(Driver().ModelosCheque().size(), 2);
    // Removed before the last reload below, which must find no file and return to the 83 built-in
    // layouts.
    TesteAmbiente::Apaga(arquivo);

    EXPECT_EQ(MensagemDe([&] { Driver().SetArqPrgBcoTXT(QStringLiteral("naoexiste.txt")); }),
              QString::fromUtf8("Arquivo naoexiste.txt não encontrado. Valores padrões serão utilizados."));
    // After the failure the missing name is not retained.
    EXPECT_TRUE(Driver().ArqPrgBcoTXT().isEmpty());
    Driver().SetArqPrgBcoTXT(QString());
    EXPECT_EQ(Driver().ModelosCheque().size(), 83);
    EXPECT_TRUE(MensagemDe([&] { Driver().CancelaImpressaoCheque(); }).startsWith(
        QString::fromUtf8("Impressora DataRegis não possui comando para cancelar a impressão de cheques. \r\n")));
}
}  // namespace

namespace {
TEST_F(ImpressoraDataRegis, Tabelas)
{
    Ativa();
    // Entries begin with a letter; the last 14 characters are not rates.
    Impressora.Resposta("p", "T1800" + QByteArray("00000000001000") + "F" + "S0500" + QByteArray(14, '9'));
    Driver().CarregaAliquotas();
    TZIVoECFAliquotas* a = Driver().Aliquotas();
    ASSERT_EQ(a->Count(), 3);
    EXPECT_DOUBLE_EQ(a->Objects(0)->Aliquota(), 18);
    EXPECT_DOUBLE_EQ(a->Objects(0)->Total(), 10);
    // The F entry is stored with type T.
    EXPECT_EQ(a->Objects(1)->Tipo(), u'T');
    EXPECT_EQ(a->Objects(2)->Tipo(), u'S');
    QString texto = QStringLiteral("F");
    ASSERT_NE(Driver().AchaICMSAliquota(texto), nullptr);
    // The argument is replaced by the printer's code: F is the second entry, and counting starts
    // at zero.
    EXPECT_EQ(texto, "01");
    // "S5" is taken as "T05" and goes on to the common lookup.
    texto = QStringLiteral("S5");
    QString t05 = QStringLiteral("T05");
    // The qualified call goes past the driver's override to the base class, so both sides must
    // reach the same entry.
    EXPECT_EQ(Driver().AchaICMSAliquota(texto), Driver().TZIVoECFClass::AchaICMSAliquota(t05));
    EXPECT_EQ(texto, t05);

    // An entry is a name of 14 characters, a flag and a total of 14 digits in cents; T means that
    // a linked coupon is accepted and N that it is not.
    Impressora.Resposta("L", QByteArray("DINHEIRO      N00000000001000") + "CARTAO        T00000000000250");
    Driver().CarregaFormasPagamento();
    TZIVoECFFormasPagamento* f = Driver().FormasPagamento();
    ASSERT_EQ(f->Count(), 2);
    // Indices count from zero, so the second method is "01".
    EXPECT_EQ(f->Objects(1)->Indice(), "01");
    EXPECT_EQ(f->Objects(1)->Descricao(), "CARTAO");
    EXPECT_TRUE(f->Objects(1)->PermiteVinculado());
    EXPECT_DOUBLE_EQ(f->Objects(1)->Total(), 2.5);
    // The comparison with the loaded names ignores case.
    QByteArray d = "cartao";
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaFormaPagamento(d, true, ""); }),
              QString::fromUtf8("Forma de Pagamento já cadastrada"));
    d = "PIX";
    // Clears the record so that first() is the programming command itself.
    Impressora.LimpaRecebido();
    Driver().ProgramaFormaPagamento(d, true, "");
    EXPECT_EQ(Impressora.Comandos().first(), "t01T" + QByteArray("PIX").leftJustified(14) + "01");
    // The table obtained earlier is extended in place, and the new method takes the next index.
    EXPECT_EQ(f->Objects(2)->Indice(), "02");
}
}  // namespace

// The Bematech driver's fiscal coupon and non-fiscal receipt on the wire: the three item
// forms, the fiscal-data item, the footer, cancellations and the receipts of both protocols.

#include "BematechTeste.h"
#include "ErroTeste.h"

namespace {

using B = TBematechFalsa;

// Fills with blanks up to the field width and cuts nothing, so the text must fit in Largura.
QByteArray Texto(const char* T, int Largura)
{
    QByteArray r(T);
    return r + QByteArray(Largura - r.size(), ' ');
}

// Enviados gives the commands without their frame, so the tests compare command bytes and fields,
// not protocol wrapping.
class BematechCupom : public ImpressoraBematech {
protected:
    // An item with fiscal data: 2 x 1.99, every other value zero or empty.
    void VendeItemEx(const QString& CEST)
    {
        // The arguments are purely positional and mostly zeros, so one too many or too few shifts
        // the later values into other fields. Only CEST varies between the calls.
        Driver().VendeItemEx("789", "CAFE", "01", 2, 1.99, 0, "UN", "%", "D", 0, "7891234567890", 3, 2, u'A',
                             "09012100", "5102", "", 0, 0, "00", 0, 0, "", 0, 0, 0, 0, "", "", "", 0, "3550308",
                             0, 0, 0, 0, 0, 0, 0, 0, "01", 0, 0, 0, 0, 0, "01", 0, 0, 0, 0, 0, CEST);
    }
};

TEST_F(BematechCupom, ItemNaFormaClassica)
{
    struct Caso {
        double Qtd, Preco;
        const char* Unidade;
        QList<QByteArray> Esperado;
    };
    // The fields shared by all cases: code in 13 places, description in 29, then the tax rate. The
    // blanks around " ARROZ " must be gone by then.
    const QByteArray inicio = Texto("123", 13) + Texto("ARROZ", 29) + "01";
    // The number chooses the form. A whole quantity takes four digits, a fractional one seven with
    // thousandths: 2.5 gives 0002500. A price with a third decimal changes the command to "8" and
    // is sent in thousandths, 1.999 as 00001999; otherwise 1.99 goes in cents as 00000199.
    const Caso casos[] = {
        {2, 1.99, "", {QByteArray(1, 0x09) + inicio + "0002" + "00000199" + "0000"}},
        {2.5, 1.99, "", {QByteArray(1, 0x09) + inicio + "0002500" + "00000199" + "0000"}},
        {1, 1.999, "", {"8" + inicio + "0001" + "00001999" + "0000"}},
        {9999, 1, "", {QByteArray(1, 0x09) + inicio + "9999" + "00000100" + "0000"}},
        // Firmware above 299: the unit goes first.
        {1, 2, "KG", {">3KG", QByteArray(1, 0x09) + inicio + "0001" + "00000200" + "0000"}},
    };
    AtivaESC();
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        Driver().VendeItem("123", " ARROZ ", "01", c.Qtd, c.Preco, 0, c.Unidade, "%", "D", 0);
        EXPECT_EQ(Enviados(), c.Esperado) << c.Qtd << " x " << c.Preco;
    }
}

TEST_F(BematechCupom, ItemRecusadoAntesDeEnviar)
{
    struct Caso {
        double Qtd, Preco, Desconto;
        const char* Tipo;
        const char* Erro;
    };
    // Each case passes its limit by the smallest step or by one digit: 1000000.00 is nine digits
    // in cents for a field of eight, and 100 % is 10000, five digits for a field of four. A
    // discount in money has the wider field of eight digits.
    const Caso casos[] = {
        {9999.001, 1, 0, "%", "Quantidade deve ser inferior a 9999."},
        {1, 1000000.00, 0, "%", "Valor excede o tamanho do campo (8 dígitos): 100000000"},
        {1, 10, 100, "%", "Valor excede o tamanho do campo (4 dígitos): 10000"},
        {1, 10, 1000000, "$", "Valor excede o tamanho do campo (8 dígitos): 100000000"},
    };
    AtivaESC();
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", c.Qtd, c.Preco, c.Desconto, "UN", c.Tipo, "D", 0); }),
                  QString::fromUtf8(c.Erro));
        // The check precedes any sending, so a refused item leaves nothing half done in the
        // printer.
        EXPECT_TRUE(Impressora.Quadros().isEmpty()) << c.Erro;
    }
}

TEST_F(BematechCupom, FormaDepartamentoArredondaOuTrunca)
{
    // 10 % of 3 x 3.33 = 99.9 cents.
    for (const auto& [registro28, desconto] : {std::pair{'\x01', "0000000100"}, std::pair{'\x00', "0000000099"}}) {
        // With 1 in register 28 the 99.9 cents round to 100, with 0 they are cut to 99. The driver
        // has to compute the discount as the printer does, because it sends the amount and not the
        // percentage.
        Impressora.Registro(28, QByteArray(1, registro28));
        AtivaFS(false);
        Driver().VendeItem("123", "ARROZ", "01", 3, 3.33, 10, "UN", "%", "D", 0);
        // Price and quantity go in thousandths (3.33 as 000003330, 3 as 0003000), discount and
        // surcharge in cents in two fields of ten digits. Code and description have no fixed width
        // here; each ends in a zero byte.
        EXPECT_EQ(Impressora.Ultimo("?"), QByteArray("?01") + "000003330" + "0003000" + desconto + "0000000000" + "01" +
                                              QByteArray(20, '0') + "UN" + "123" + '\0' + "ARROZ" + '\0');
        // The next pass activates again with the other value of register 28.
        Ecf.Desativar();
    }

    // A surcharge in the ESC protocol takes the department form too; a value goes in cents.
    AtivaESC();
    // The surcharge of 1.50 fills the second of the two amount fields, 0000000150, and the
    // discount stays zero. An empty unit is sent as two blanks, because that field has a fixed
    // width.
    Driver().VendeItem("9", "X", "02", 1, 5, 1.5, "", "$", "A", 0);
    EXPECT_EQ(Impressora.Ultimo("?"), QByteArray("?02") + "000005000" + "0001000" + "0000000000" + "0000000150" + "01" +
                                          QByteArray(20, '0') + "  " + "9" + '\0' + "X" + '\0');
}

TEST_F(BematechCupom, ItemArredondadoMFD)
{
    AtivaFS(true);
    Driver().SetArredondaItemMFD(true);
    Driver().VendeItem("789", "CAFE", "01", 2, 1.5, 0.5, "UN", "$", "A", 0);
    // Price and quantity are in thousandths but the surcharge is in cents: 1.5 gives 00001500 and
    // 0.5 gives 00000050. The description closes the command with a zero byte.
    EXPECT_EQ(Enviados(), QList<QByteArray>{QByteArray(">I") + Texto("789", 14) + "01UN" + "0002000" + "00001500" +
                                            "0000" + '\0' + "00000050" + '\0' + "CAFE" + '\0'});

    // A firmware without it refuses with ST1 bit 2: the item is sold again in another form,
    // and the next item goes straight to that form.
    Impressora.StatusDe(">I", 0x04, 0x00, 1);
    Impressora.LimpaRecebido();
    Driver().VendeItem("789", "CAFE", "01", 1, 2, 0, "UN", "%", "D", 0);
    QList<QByteArray> e = Enviados();
    // An assertion, not an expectation: the indexing below would go out of range with fewer
    // commands.
    ASSERT_EQ(e.size(), 2);
    EXPECT_TRUE(e.at(0).startsWith(">I"));
    EXPECT_TRUE(e.at(1).startsWith("?01"));
    // The refusal switches the setting itself off; that is how the next item knows to skip the
    // first attempt.
    EXPECT_FALSE(Driver().ArredondaItemMFD());
    Impressora.LimpaRecebido();
    Driver().VendeItem("790", "PAO", "01", 1, 2, 0, "UN", "%", "D", 0);
    e = Enviados();
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e.at(0).startsWith("?01"));

    // Any other refusal reaches the caller.
    Driver().SetArredondaItemMFD(true);
    // The setting is turned on again first, since the earlier refusal had switched it off. This
    // status has bit 0 instead of bit 2, so there is no second form and the setting stays on.
    Impressora.StatusDe(">I", 0x01, 0x00, 1);
    EXPECT_NE(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 1, 2, 0, "UN", "%", "D", 0); }), "<nada>");
    EXPECT_TRUE(Driver().ArredondaItemMFD());
}

TEST_F(BematechCupom, ItemComDadosFiscaisECEST)
{
    AtivaFS(true);
    // Register 12 supplies the number of the item just sold; it reappears as 003 in the second
    // command.
    Impressora.RegistroBCD(12, "0003");
    VendeItemEx(QStringLiteral("28.038.00"));
    const QList<QByteArray> e = Enviados();
    ASSERT_EQ(e.size(), 2);
    // One command byte and 522 bytes of fixed-width fields: a field of the wrong width moves
    // everything after it and changes this total.
    ASSERT_EQ(e.at(0).size(), 1 + 522);
    // The widths cover only the front of the command; the rest is reached by offset below. The
    // first entry is the command byte, so field numbers start at 1.
    const QList<QByteArray> f = B::Campos(e.at(0), {1, 14, 13, 120, 2, 2, 7, 8, 1, 1, 8, 8, 4, 2, 1, 3});
    EXPECT_EQ(f.at(0), QByteArray(1, 0x0A));
    EXPECT_EQ(f.at(1), Texto("789", 14));
    EXPECT_EQ(f.at(2), "7891234567890");
    EXPECT_EQ(f.at(4) + f.at(5) + f.at(6) + f.at(7) + f.at(8) + f.at(9), "01UN000200000000199A%");
    EXPECT_EQ(f.at(11) + f.at(12) + f.at(13) + f.at(14), "090121005102000");
    // The same sixteen widths as above plus 8, 8 and 80 lead to offset 291. If a width changes,
    // both places must change.
    EXPECT_EQ(e.at(0).mid(1 + 14 + 13 + 120 + 2 + 2 + 7 + 8 + 1 + 1 + 8 + 8 + 4 + 2 + 1 + 3 + 8 + 8 + 80, 8),
              "D3550308");
    // Item number in three digits, then the CEST with its dots removed: 28.038.00 becomes 2803800.
    EXPECT_EQ(e.at(1), ">_C0032803800");

    // Without digits in the CEST nothing follows the item.
    Impressora.LimpaRecebido();
    VendeItemEx(QStringLiteral(" . "));
    EXPECT_EQ(Enviados().size(), 1);
}

TEST_F(BematechCupom, RodapeDoFechamento)
{
    struct Caso {
        const char* Observacao;
        const char* Operador;
        bool Consumidor;
        QByteArray Esperado;
    };
    // The order is consumer, remark, operator, each part ending in one line break. A remark that
    // already ends in one gets no second, and with nothing to print a lone line break is still
    // sent.
    const Caso casos[] = {
        {"", "", false, "\"\n"},
        {"", "Ana", false, "\"Operador: Ana\n"},
        {"Volte sempre", "Ana", false, "\"Volte sempre\nOperador: Ana\n"},
        {"Linha\n", "", false, "\"Linha\n"},
        {"Obs", "", true, "\"CNPJ/CPF: 12345678909\nNome: Ana\nEndereco: Rua A\nObs\n"},
    };
    AtivaFS(false);
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        // Operator and consumer live in the driver and outlast a coupon, so each case sets or
        // clears both; otherwise the previous case would show up in this footer.
        Driver().SetOperador(QString::fromLatin1(c.Operador));
        Driver().Consumidor()->Zera();
        if (c.Consumidor)
            Driver().Consumidor()->AtribuiConsumidor("12345678909", "Ana", "Rua A");
        Driver().FechaCupom(c.Observacao, 0);
        EXPECT_EQ(Enviados(), QList<QByteArray>{c.Esperado}) << c.Observacao;
    }

    // A consumer sent at the opening is not repeated; the text stops at 492 characters.
    Impressora.LimpaRecebido();
    Driver().SetOperador(QString());
    Driver().Consumidor()->AtribuiConsumidor("12345678909", "Ana", "Rua A");
    // Opening the coupon marks the consumer as sent, and the footer relies on that mark to leave
    // it out.
    Driver().AbreCupom();
    Driver().FechaCupom(QByteArray(600, 'x'), 0);
    const QList<QByteArray> e = Enviados();
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e.at(0), QByteArray(1, '\0') + Texto("12345678909", 29) + Texto("Ana", 30) + Texto("Rua A", 80));
    // The limit applies to the finished text: of the 600 characters 492 remain, and the closing
    // line break is cut off with the rest.
    EXPECT_EQ(e.at(1), '"' + QByteArray(492, 'x'));
}

TEST_F(BematechCupom, AberturaESC_SoDocumento)
{
    AtivaESC();
    Driver().Consumidor()->AtribuiConsumidor("12345678909", "Ana", "Rua A");
    Driver().AbreCupom();
    // In this protocol the opening carries just the document, in 29 places; name and address are
    // not in the command, yet the consumer counts as sent.
    EXPECT_EQ(Enviados(), QList<QByteArray>{QByteArray(1, '\0') + Texto("12345678909", 29)});
    EXPECT_TRUE(Driver().Consumidor()->Enviado());
}

TEST_F(BematechCupom, SubtotalPagamentoEDescontosDoItem)
{
    AtivaFS(false);
    // Item number 0 in the calls below stands for the number in this register, which is why 007
    // appears in "]A" and "rD".
    Impressora.RegistroBCD(12, "0007");
    // The sign picks the command, " d" for a discount and " a" for a surcharge; the amount itself
    // goes without a sign in fourteen digits of cents.
    Driver().SubtotalizaCupom(-1.5, "");
    Driver().SubtotalizaCupom(2, "");
    // The remark of 100 characters is cut to 80.
    Driver().EfetuaPagamento("03", 10.5, QByteArray(100, 'o'), false, 0);
    // A percentage goes in four digits, 5 % as 0500, while the amount in the next call takes
    // eight, 1.25 as 00000125. An explicit item number, here 2, is sent as given.
    Driver().DescontoAcrescimoItemAnterior(5, "D", "%", 2);
    Driver().DescontoAcrescimoItemAnterior(1.25, "A", "$", 0);
    Driver().CancelaDescontoAcrescimoItem(0, "X");
    Driver().CancelaItemVendido(12);
    EXPECT_EQ(Enviados(), (QList<QByteArray>{" d00000000000150", " a00000000000200",
                                             "H0300000000001050" + QByteArray(80, 'o'), "]D0020500",
                                             "]A00700000125", "rD007", QByteArray(1, 0x1F) + "0012"}));

    // The ESC printer has no discount on a sold item.
    Ecf.Desativar();
    AtivaESC();
    Driver().DescontoAcrescimoItemAnterior(5, "D", "%", 2);
    // The call returns without sending and without raising, so a caller gets no sign that the
    // discount was not applied.
    EXPECT_TRUE(Enviados().isEmpty());
}

TEST_F(BematechCupom, CancelamentoDoCupom)
{
    // The item sold just to make the cancellation possible: quantity 1 at one cent, in the classic
    // form with code 00000.
    const QByteArray item = QByteArray(1, 0x09) + Texto("00000", 13) + Texto("CUPOM SERA CANCELADO", 29) + "NN" +
                            "0001" + "00000001" + "0000";
    struct Caso {
        // The value 01 brings the extra item; 21 has the same bit 0 but bit 5 as well, and goes
        // straight to the cancel, as 00 does.
        char Registro17;
        QList<QByteArray> Esperado;
    };
    // An open coupon gets an item first; then the cancel and, without a detail memory, the
    // report closing.
    const Caso casos[] = {{'\x01', {item, "\x0E", "\x15"}}, {'\x21', {"\x0E", "\x15"}}, {'\x00', {"\x0E", "\x15"}}};
    AtivaESC();
    for (const Caso& c : casos) {
        Impressora.Registro(17, QByteArray(1, c.Registro17));
        Impressora.LimpaRecebido();
        Driver().CancelaCupom(0);
        EXPECT_EQ(Enviados(), c.Esperado) << int(c.Registro17);
    }

    // FS with a detail memory: "f" when register 65 has bit 6, no report closing outside a report.
    VoltaAoFS();
    // Register 17 is zero, so no item is expected here: "f" comes from register 65 alone, and it
    // goes before the cancel.
    Impressora.Registro(17, QByteArray(1, '\0'));
    Impressora.Registro(65, QByteArray(1, '\x40'));
    AtivaFS(true);
    Driver().CancelaCupom(0);
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"f", "\x0E"}));
}

TEST_F(BematechCupom, NaoFiscalESC_UmComandoSo)
{
    AtivaESC();
    // The closing command carries the name of the payment form, so code 01 must lead to DINHEIRO.
    FormaDinheiro();
    Driver().AbreNaoFiscal("", "", "");
    Driver().RegistraItemNaoFiscal("01", 10, "");
    Driver().EfetuaPagamentoNaoFiscal("01", 10, "", false);
    // The whole receipt has to fit in one command with a single kind and amount, so a second item
    // is refused and the first one stays.
    EXPECT_EQ(MensagemDe([&] { Driver().RegistraItemNaoFiscal("02", 5, ""); }),
              QString::fromUtf8("Essa versão de ECF apenas permite o registro de 1 Item não Fiscal"));
    Impressora.LimpaRecebido();
    Driver().FechaNaoFiscal("", 0);
    // Kind, amount and payment come from three separate calls and meet only here: 10.00 as
    // fourteen digits of cents, then the form's name in 16 places.
    EXPECT_EQ(Enviados(), QList<QByteArray>{QByteArray(1, 0x19) + "01" + "00000000001000" + Texto("DINHEIRO", 16)});

    // A receipt missing its kind, its payment or a positive amount is refused, nothing sent.
    const std::function<void()> incompletos[] = {
        [&] { Driver().AbreNaoFiscal("", "", ""); },
        [&] {
            // Opening starts the receipt afresh, so what an earlier case registered cannot
            // complete this one.
            Driver().AbreNaoFiscal("", "", "");
            Driver().RegistraItemNaoFiscal("01", 10, "");
        },
        [&] {
            Driver().AbreNaoFiscal("", "", "");
            Driver().RegistraItemNaoFiscal("01", 10, "");
            // The discount takes the total to 10 - 20 = -10, so the receipt is refused although
            // kind and payment are both present.
            Driver().SubtotalizaNaoFiscal(-20, "");
            Driver().EfetuaPagamentoNaoFiscal("01", 10, "", false);
        },
    };
    for (const auto& prepara : incompletos) {
        prepara();
        Impressora.LimpaRecebido();
        EXPECT_EQ(MensagemDe([&] { Driver().FechaNaoFiscal("", 0); }),
                  QString::fromUtf8("Comprovante não fiscal incompleto"));
        EXPECT_TRUE(Impressora.Quadros().isEmpty());
    }

    // The single-call variant checks the payment code as well; 09 is not among the known forms.
    EXPECT_EQ(MensagemDe([&] { Driver().NaoFiscalCompleto("01", 5, "09", "", 0); }),
              QString::fromUtf8("Forma de pagamento: 09 não encontrada"));
}

TEST_F(BematechCupom, NaoFiscalFS)
{
    AtivaFS(false);
    // With a document, document and name are filled to 29 and 30 places and the empty address adds
    // nothing. The next call has no document, and name and address follow each other without
    // filling.
    Driver().AbreNaoFiscal("123", "Ana", "");
    Driver().AbreNaoFiscal("", "Ana", "Rua");
    // SA and SU are replaced by the printer's kinds 29 and 30; a numeric kind such as 05 goes
    // unchanged.
    Driver().RegistraItemNaoFiscal("SA", 12.34, "");
    Driver().RegistraItemNaoFiscal("SU", 1, "");
    Driver().RegistraItemNaoFiscal("05", 1, "");
    Driver().SubtotalizaNaoFiscal(-0.5, "");
    // Here the short remark is sent as it is, without filling.
    Driver().EfetuaPagamentoNaoFiscal("01", 2, "obs", false);
    Driver().FechaNaoFiscal("", 0);
    Driver().CancelaNaoFiscal();
    // The fake accepts the commands in any order, so this sequence checks the form of each command
    // and is no model for a valid receipt.
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"M" + Texto("123", 29) + Texto("Ana", 30), "MAnaRua",
                                             "N2900000000001234", "N3000000000000100", "N0500000000000100",
                                             "Od00000000000050", "H0100000000000200obs", "\"\n", "Q"}));
}

TEST_F(BematechCupom, BilheteDePassagem)
{
    AtivaFS(false);
    // Day, month, year and time go as twelve digits in that order: 13/12/2026 10:05:07 gives
    // 131226100507. The seat fills two places and the platform three, "3" getting two blanks
    // behind it.
    Driver().AbreBilhetePassagem("SAO PAULO", "SANTOS", "L1", "AG", QDateTime(QDate(2026, 12, 13), QTime(10, 5, 7)),
                                 "12", "3", tbAquInterest, "SP", "RG1", "ANA", "RUA");
    EXPECT_EQ(Enviados(), QList<QByteArray>{"%011" + Texto("SAO PAULO", 40) + Texto("SANTOS", 40) + Texto("L1", 40) +
                                            QByteArray(80, ' ') + Texto("AG", 40) + "131226100507" + "12" + "3  " +
                                            "5" + "SP" + Texto("RG1", 29) + Texto("ANA", 30) + Texto("RUA", 80)});
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] {
                  // A type cast from a number outside the known kinds is refused before anything
                  // is sent; the empty date does not change which message comes.
                  Driver().AbreBilhetePassagem("A", "B", "C", "D", QDateTime(), "1", "2", TZIVoECFTipoBilhete(9), "SP",
                                               "", "", "");
              }),
              "Tipo de Bilhete de passagem desconhecido!");
    EXPECT_TRUE(Impressora.Quadros().isEmpty());
}

}  // namespace

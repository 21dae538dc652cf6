// The Mecaf driver's tables, coupon and other documents: the commands on the wire.

#include "ErroTeste.h"
#include "MecafTeste.h"

#include <QStringList>

namespace {

// Builds the padding of the fixed-width fields, so that an expected command shows how many blanks
// it ends with instead of a run of spaces.
QByteArray Brancos(int N) { return QByteArray(N, ' '); }

// Walks one item through both firmware layouts. With "120" a letter follows "11": H when the price
// needs three decimals (2.345 ends in 2345), G when two are enough (3.5 ends in 350). With "201"
// the price has two decimals, so 2.345 is rounded and ends in 235.
TEST_F(ImpressoraMecaf, LayoutDoItem)
{
    struct Caso {
        QByteArray Versao;
        // Takes effect on the newer firmware only: with "120" the flag is set in one case and the
        // description still goes out in the 20-character field.
        bool DescricaoGrande;
        QString Descricao;
        double Qtd, Preco, Desconto;
        // "%" sends the discount as a rate with two decimals, so 5 gives %0500. "$" sends an
        // amount as & and fifteen digits of cents, so 1.5 gives &000000000000150.
        QString Tipo;
        QByteArray Esperado;
    };
    // Longer than the short field and shorter than the long one: "120" cuts it to 20 characters,
    // while "201" with the large description sends all 50 and pads them to 76 after the flag 2.
    const QString cinquenta(50, u'X');
    const Caso casos[] = {
        {"120", false, "CAFE", 1.5, 2.345, 0, "%",
         "11H000150000000002345T03%0000UN789          0CAFE" + Brancos(16)},
        {"120", false, "CAFE", 2, 3.5, 5, "%", "11G000200000000000350T03%0500UN789          0CAFE" + Brancos(16)},
        {"120", false, "CAFE", 2, 3.5, 1.5, "$",
         "11G000200000000000350T03&000000000000150UN789          0CAFE" + Brancos(16)},
        {"201", false, "CAFE", 1.5, 2.345, 0, "%", "11-00150000000000235T03%0000UN789          0CAFE" + Brancos(16)},
        {"201", true, cinquenta, 1, 1, 0, "%",
         "1100100000000000100T03%0000UN789          2" + QByteArray(50, 'X') + Brancos(26)},
        {"120", true, "CAFE", 1, 1, 0, "%", "11G000100000000000100T03%0000UN789          0CAFE" + Brancos(16)},
        {"120", false, cinquenta, 1, 1, 0, "%", "11G000100000000000100T03%0000UN789          0" + QByteArray(20, 'X')},
        {"120", false, QString::fromUtf8("AÇÚCAR\tFINO "), 1, 1, 0, "%",
         "11G000100000000000100T03%0000UN789          0ACUCAR FINO" + Brancos(9)},
    };
    for (const Caso& c : casos) {
        // The layout depends on the version the driver finds on activation, so each case activates
        // the printer anew and deactivates it at the end.
        Ativa(c.Versao);
        Ecf.SetDescricaoGrande(c.DescricaoGrande);
        // The whole list is compared, so an extra command before or after the item would fail the
        // case as well.
        EXPECT_EQ(Enviados([&] {
                      Driver().VendeItem("789", c.Descricao, "T03", c.Qtd, c.Preco, c.Desconto, "UN", c.Tipo, "D", 0);
                  }),
                  QList<QByteArray>{c.Esperado})
            << c.Versao.constData() << " " << c.Descricao.toStdString();
        Ecf.Desativar();
    }
}

// Both checks belong to the driver and run before any exchange: a surcharge ("A") on an item, and
// a quantity too large for the command.
TEST_F(ImpressoraMecaf, ItemRecusadoAntesDeEnviar)
{
    Ativa("120");
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "T03", 1, 1, 0.5, "UN", "$", "A", 0); }),
              QString::fromUtf8("ECF Mecaf não permite Acréscimo por Item"));
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "T03", 10000, 1, 0, "UN", "%", "D", 0); }),
              "Quantidade deve ser inferior a 9999.");
    // Holds only while activation leaves the fake's command log empty; otherwise the log would
    // have to be cleared after Ativa.
    EXPECT_TRUE(Impressora.Comandos().isEmpty());
}

// The length of the observation picks its form: one character goes bare, 2 to 40 go after flag 2
// padded to 40, and longer ones go after flag 4 padded or cut to 80. An empty one adds nothing to
// the command.
TEST_F(ImpressoraMecaf, ObservacaoDoPagamento)
{
    struct Caso {
        QByteArray Versao;
        QByteArray Observacao;
        QByteArray Campo;  // flag and observation as sent
    };
    // The two lengths sit on either side of the limit: 40 characters still fit flag 2 exactly, and
    // 41 move to flag 4 with 39 blanks of padding.
    const QByteArray q41(41, 'A'), q40(40, 'B');
    const Caso casos[] = {
        {"120", q41, "4" + q41 + Brancos(39)},
        {"120", q40, "2" + q40},
        {"120", QByteArray(90, 'C'), "4" + QByteArray(80, 'C')},
        {"120", "OK", "2OK" + Brancos(38)},
        {"120", "X", "X"},
        {"120", "", ""},
        {"201", q41, ""},  // the newer firmware takes no observation
    };
    for (const Caso& c : casos) {
        Ativa(c.Versao);
        const QList<QByteArray> cmds = Enviados([&] { Driver().EfetuaPagamento("01", 10, c.Observacao, false, 0); });
        ASSERT_FALSE(cmds.isEmpty());
        // The fixed part is command 07, method 01 and 10.00 as fifteen digits of cents. Only the
        // first command is compared, because register reads may follow the payment.
        EXPECT_EQ(cmds.first(), "0701000000000001000" + c.Campo) << c.Observacao.constData();
        Ecf.Desativar();
    }
}

// After a payment the driver works out the total paid from registers 96 and 97. When it exceeds
// the sub-total, a zero payment in the cash method follows to close the coupon.
TEST_F(ImpressoraMecaf, PagamentoAcimaDoSubtotalFechaEmDinheiro)
{
    Ativa("201");
    // Payment methods start at register 50, so the cash method in register 52 has position 02, the
    // one found in the closing command.
    Impressora.Registro(52, "DINHEIRO        000000000000000");
    Impressora.Registro(96, "000000000001000");
    // Without a trailing minus the value is added to the sub-total: 10.00 + 5.00 = 15.00 paid,
    // which is above 10.00.
    Impressora.Registro(97, "000000000000500");
    const QList<QByteArray> cmds = Enviados([&] { Driver().EfetuaPagamento("03", 15, "", false, 0); });
    ASSERT_FALSE(cmds.isEmpty());
    EXPECT_EQ(cmds.last(), "0702000000000000000");

    // Paid less than the sub-total: nothing more.
    Impressora.Registro(97, "000000000000500-");
    // The last command is the read of the sub-total register, which shows that no second 07 was
    // sent.
    EXPECT_EQ(Enviados([&] { Driver().EfetuaPagamento("03", 5, "", false, 0); }).last(), "34M96");
}

// The fourth argument of EfetuaPagamento asks for a linked receipt. The driver remembers one per
// coupon and refuses a second until that mark is cleared.
TEST_F(ImpressoraMecaf, UmVinculadoPorCupom)
{
    Ativa("201");
    Driver().EfetuaPagamento("01", 10, "", true, 0);
    EXPECT_EQ(MensagemDe([&] { Driver().EfetuaPagamento("02", 10, "", true, 0); }),
              QString::fromUtf8("Já existe Forma de Pagamento com \ncomprovante NAO fiscal vinculado pendente. \n"
                                "Impressora: Mecaf aceita apenas um \nComprovante não Fiscal Viculado por Cupom."));
    // The sub-total and the closing free it.
    Driver().SubtotalizaCupom(0, "");
    // Needs no assertion: if the mark were still set, the exception would end the test as a
    // failure. This payment sets the mark again for the closing to clear.
    Driver().EfetuaPagamento("02", 10, "", true, 0);
    Driver().FechaCupom("", 0);
    Driver().EfetuaPagamento("02", 10, "", true, 0);
}

TEST_F(ImpressoraMecaf, FechamentoESubtotal)
{
    Ativa("201");
    // An empty message still sends one blank line. The three digits after S are the length of the
    // text: 48 columns and the line feed make 049.
    EXPECT_EQ(Enviados([&] { Driver().FechaCupom("", 0); }), QList<QByteArray>{"08S049" + Brancos(48) + "\n"});

    // Ten lines are two more than the closing takes, so the last two must be missing from the
    // command.
    QByteArray dez;
    for (int i = 1; i <= 10; ++i)
        dez += "L" + QByteArray::number(i) + "\n";
    QByteArray esperado;
    for (int i = 1; i <= 8; ++i)
        esperado += ("L" + QByteArray::number(i)).leftJustified(48, ' ') + "\n";
    // Eight lines of 49 characters give the length 392.
    EXPECT_EQ(Enviados([&] { Driver().FechaCupom(dez, 0); }), QList<QByteArray>{"08S392" + esperado});

    // The sign of the adjustment selects the prefix, @& for a positive value and & for a negative
    // one. The digits carry the absolute amount in cents, so both commands end in 250.
    EXPECT_EQ(Enviados([&] { Driver().SubtotalizaCupom(2.5, ""); }), QList<QByteArray>{"06@&000000000000250"});
    EXPECT_EQ(Enviados([&] { Driver().SubtotalizaCupom(-2.5, ""); }), QList<QByteArray>{"06&000000000000250"});
    EXPECT_EQ(Enviados([&] { Driver().CancelaItemVendido(7); }), QList<QByteArray>{"12007"});
}

// When the cancel command is refused with code 51, the driver sells an item of 0.01, repeats the
// cancellation and then closes what register 84 still reports as open.
TEST_F(ImpressoraMecaf, CancelamentoSemItensVendeUmCentavo)
{
    Ativa("201");
    // The refusal has to apply once only, as the second "14" in the expected sequence must be
    // accepted.
    Impressora.RespostaUmaVez("14", TMecafFalsa::Erro(51));
    // A value other than zero here makes the driver send "21" at the end; with "00" it would find
    // no open document.
    Impressora.Registro(84, "01");
    EXPECT_EQ(Enviados([&] { Driver().CancelaCupom(0); }),
              (QList<QByteArray>{"14", "11-00100000000000001N00%0000  00000        0CUPOM SERA CANCELADO", "14",
                                 "34M84", "21"}));

    // Any other refusal passes on.
    Impressora.RespostaUmaVez("14", TMecafFalsa::Erro(32));
    Impressora.LimpaRecebido();
    EXPECT_TRUE(MensagemDe([&] { Driver().CancelaCupom(0); }).endsWith("Cupom anterior não pode ser cancelado"));
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"14"});
}

// With "120" the opening command carries the document in a 28-character field. The consumer counts
// as sent only when the document is all there is.
TEST_F(ImpressoraMecaf, AbreCupomComDocumento)
{
    Ativa("120");
    Driver().Consumidor()->AtribuiConsumidor("123.456.789-01", "", "");
    EXPECT_EQ(Enviados([&] { Driver().AbreCupom(); }), QList<QByteArray>{"10123.456.789-01" + Brancos(14)});
    EXPECT_TRUE(Driver().Consumidor()->Enviado());

    Driver().Consumidor()->AtribuiConsumidor("123.456.789-01", "JOSE", "");
    Driver().AbreCupom();
    // The command has no place for the name, so the consumer stays unsent although the coupon was
    // opened.
    EXPECT_FALSE(Driver().Consumidor()->Enviado());

    Ecf.Desativar();
    Ativa("201");
    EXPECT_EQ(Enviados([&] { Driver().AbreCupom(); }), QList<QByteArray>{"10"});
}

TEST_F(ImpressoraMecaf, Aliquotas)
{
    Ativa("201");
    Impressora.Registro(86, "000108");  // ISS: rate 8 (first byte, bit 0) and rate 3 (second byte, bit 3)
    QByteArray tabela;
    // Sixteen entries of four digits with two decimals: "1800" is 18 %. Entries holding "0000" are
    // unused and do not reach the list, which leaves three.
    for (int n = 0; n < 16; ++n)
        tabela += n == 0 ? "1800" : n == 3 ? "0500" : n == 8 ? "0200" : "0000";
    Impressora.Resposta("30", "+0000" + tabela);
    // The register number is the index of the rate, so only T03 gets a total: 12.34.
    Impressora.Registro(3, "000000000001234");
    Ecf.LerTotaisAliquota();
    TZIVoECFAliquotas* lista = Driver().Aliquotas();
    ASSERT_EQ(lista->Count(), 3);
    QStringList linhas;
    for (TZIVoECFAliquota* a : *lista)
        linhas << a->Indice() + u' ' + QString::number(a->Aliquota()) + u' ' + a->Tipo() + u' ' +
                      QString::number(a->Total());
    EXPECT_EQ(linhas, (QStringList{"T00 18 T 0", "T03 5 S 12.34", "T08 2 S 0"}));

    struct CasoAcha {
        // Codigo is the normalised text that AchaICMSAliquota writes back, which happens even when
        // no rate is found: "F" becomes "F00" with a null result.
        QString Texto, Codigo;
        bool Achou;
    };
    const CasoAcha casos[] = {{"F", "F00", false},  {"I1", "I00", false},  {"N", "N00", false},
                              {"T3", "T03", true},  {"TT03", "T03", true}, {"T8", "T08", true}};
    for (const CasoAcha& c : casos) {
        // A copy is needed because the call rewrites its argument.
        QString texto = c.Texto;
        EXPECT_EQ(Driver().AchaICMSAliquota(texto) != nullptr, c.Achou) << c.Texto.toStdString();
        EXPECT_EQ(texto, c.Codigo);
    }
}

TEST_F(ImpressoraMecaf, ProgramaAliquota)
{
    Ativa("201");
    // Entries 01 and 02 are taken. Entry 00 is empty too, yet the new rate goes to 03.
    QByteArray tabela = "0000" "1200" "0700" + QByteArray(13 * 4, '0');
    Impressora.Resposta("30", "+0000" + tabela);
    const QList<QByteArray> cmds = Enviados([&] { Driver().ProgramaAliquota(5, u's', ""); });
    // Command 46, position 03, rate 0500 and the ending 001 for a service rate; the type T below
    // ends in 000.
    EXPECT_EQ(cmds.last(), "46030500001");
    // The fake's table has not changed, so the rate can be found only if the driver added it to
    // its own list.
    const TZIVoECFAliquota* nova = Driver().AchaICMSIndice("T03");
    ASSERT_NE(nova, nullptr);
    EXPECT_EQ(nova->Tipo(), u'S');
    EXPECT_EQ(Enviados([&] { Driver().ProgramaAliquota(18, u'T', "7"); }).last(), "46071800000");

    // Sixteen entries of "1111" leave no unused position.
    Impressora.Resposta("30", "+0000" + QByteArray(64, '1'));
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaAliquota(5, u'T', ""); }),
              QString::fromUtf8("Não há espaço para programar novas Aliquotas"));
}

// Both tables share the numbering of command 29: the position is the register number minus 50.
// Methods use registers 50 to 65 and receipts 66 to 81, so the first receipt has position 16.
TEST_F(ImpressoraMecaf, FormasDePagamentoEComprovantes)
{
    Ativa("201");
    // Sixteen characters of name, then the total as fifteen digits of cents.
    Impressora.Registro(50, "DINHEIRO        000000000010000");
    Impressora.Registro(51, "CHEQUE          000000000000550");
    Impressora.Registro(66, "SANGRIA         000000000000100");
    Ecf.CarregaFormasPagamento();
    ASSERT_EQ(Driver().FormasPagamento()->Count(), 2);
    EXPECT_EQ(Driver().FormasPagamento()->Objects(1)->Descricao(), "CHEQUE");
    EXPECT_DOUBLE_EQ(Driver().FormasPagamento()->Objects(1)->Total(), 5.5);

    QByteArray descricao = "CARTAO";
    EXPECT_EQ(Enviados([&] { Driver().ProgramaFormaPagamento(descricao, false, ""); }).last(),
              "2902CARTAO" + Brancos(10));
    // The description is passed by reference and comes back padded to the 16 characters that were
    // sent.
    EXPECT_EQ(descricao, "CARTAO" + Brancos(10));
    descricao = "TICKET";
    EXPECT_EQ(Enviados([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, "", ""); }).last(),
              "2917TICKET" + Brancos(10));
    ASSERT_NE(Driver().AchaCNFIndice("17"), nullptr);

    // Fills the registers after the lists were loaded, so the refusals below show that the driver
    // reads the printer again before it picks a position.
    for (int n = 50; n <= 65; ++n)
        Impressora.Registro(n, "FORMA " + QByteArray::number(n));
    for (int n = 66; n <= 81; ++n)
        Impressora.Registro(n, "CNF " + QByteArray::number(n));
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaFormaPagamento(descricao, false, ""); }),
              QString::fromUtf8("Não há espaço para programar novas Formas de Pagamento"));
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, "", ""); }),
              QString::fromUtf8("Não há espaço para programar novos Comprovantes não Fiscais"));
    // A position given is used as it stands.
    EXPECT_EQ(Enviados([&] { Driver().ProgramaFormaPagamento(descricao, false, "5"); }).last().left(4), "2905");
}

TEST_F(ImpressoraMecaf, DocumentosNaoFiscaisERelatorios)
{
    // One activation serves the whole table, and its column count sets the padding of the text
    // lines: "260" is followed by exactly 40 characters.
    Ativa("120");  // 40 columns
    struct Caso {
        std::function<void()> Acao;
        QList<QByteArray> Esperado;
    };
    // A blank description sends no text line after the item, and a text with a line feed becomes
    // one command per line, with its accents removed.
    const Caso casos[] = {
        {[&] { Driver().AbreNaoFiscal("", "", ""); }, {"22"}},
        {[&] { Driver().RegistraItemNaoFiscal("16", 10, "TROCO"); },
         {"2316000000000001000&000000000000000", "260TROCO" + Brancos(35)}},
        {[&] { Driver().RegistraItemNaoFiscal("16", 10, "   "); }, {"2316000000000001000&000000000000000"}},
        {[&] { Driver().FechaNaoFiscal("", 0); }, {"21"}},
        {[&] { Driver().CancelaNaoFiscal(); }, {"25"}},
        {[&] { Driver().AbreCupomVinculado("123", "01", "", 10); }, {"20"}},
        {[&] { Driver().LinhaCupomVinculado(QByteArray("A\xE7\xE3o\nB")); },
         {"260Acao" + Brancos(36), "260B" + Brancos(39)}},
        {[&] { Driver().AbreRelatorioGerencial(1); }, {"151"}},
        {[&] { Driver().FechaRelatorio(); }, {"34M84"}},  // no document open
        {[&] { Driver().LeituraX(); }, {"150"}},
        {[&] { Driver().ReducaoZ(QDateTime()); }, {"160"}},
        {[&] { Driver().LeituraMemoriaFiscal(1, 5, false); }, {"1800010005"}},
        {[&] {
             Driver().LeituraMemoriaFiscal(QDateTime(QDate(2024, 3, 1), QTime()),
                                           QDateTime(QDate(2024, 3, 15), QTime()), false);
         },
         {"17010324150324"}},
        {[&] { Driver().AbreGaveta(); }, {QByteArray("240\x14P")}},
        {[&] { Driver().MudaHorarioVerao(true); }, {"27+"}},
        {[&] { Driver().MudaArredondamento(false); }, {"500"}},
        {[&] { Driver().CancelaImpressaoCheque(); }, {"04"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Enviados(c.Acao), c.Esperado) << (c.Esperado.isEmpty() ? "" : c.Esperado.first().constData());

    // Summer time flips what the status says.
    Impressora.Status(0x40, 0, 0, 0);
    // Called without an argument, the method first asks for the status with "32". Bit 0x40 of the
    // first byte says summer time is on, so the command sent switches it off.
    EXPECT_EQ(Enviados([&] { Driver().MudaHorarioVerao(); }), (QList<QByteArray>{"32", "27-"}));
}

TEST_F(ImpressoraMecaf, LeituraDaMemoriaFiscalPelaSerial)
{
    Ativa("201");
    // The explicit length keeps the NUL inside the reply, where a plain literal would end. The
    // driver must turn that byte into a space.
    Impressora.Resposta("37", QByteArray("+000000\r\nLINHA\0A\r\nFIM", 21));
    // The old entry must disappear, because the reading replaces the list instead of adding to it.
    QStringList linhas{"velha"};
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscalSerial(3, 4, linhas, false); }),
              QList<QByteArray>{"3700030004"});
    EXPECT_EQ(linhas, (QStringList{"+000000", "LINHA A", "FIM"}));
    Impressora.Resposta("36", "+000000");
    // The period by date goes out as two ddMMyy dates after "36", where the one by reduction
    // number uses "37" and four digits each.
    EXPECT_EQ(Enviados([&] {
                  Driver().LeituraMemoriaFiscalSerial(QDateTime(QDate(2024, 3, 1), QTime()),
                                                      QDateTime(QDate(2024, 3, 2), QTime()), linhas, false);
              }),
              QList<QByteArray>{"36010324020324"});
    EXPECT_EQ(linhas, QStringList{"+000000"});
}

TEST_F(ImpressoraMecaf, Cheque)
{
    Ativa("201");
    const QList<QByteArray> cmds = Enviados([&] {
        Driver().ImprimeCheque("001", 123.45, QString::fromUtf8("JOÃO"), "CURITIBA",
                               QDateTime(QDate(2024, 3, 15), QTime()), QString::fromUtf8("ref. março"));
    });
    const QByteArray layout("\x24\x4B\x48\x0A\x24\x0A\x24\x24\x28\x24\x24\x4B", 12);
    // After the layout come the amount in fifteen digits of cents, the payee in 80 characters, the
    // city in 20, then 1, the date as ddMMyy and the unpadded note. Texts lose their accents.
    EXPECT_EQ(cmds, (QList<QByteArray>{"011", "02" + layout + "000000000012345" + "JOAO" + Brancos(76) + "CURITIBA" +
                                                  Brancos(12) + "1150324ref. marco"}));
}

// Goes through the component, which accepts a rate as a code or as a percentage: "18" is looked up
// in the table and becomes T03.
TEST_F(ImpressoraMecaf, ItemPeloComponente)
{
    Ativa("120");
    QByteArray tabela = "0000" "0000" "0000" "1800" + QByteArray(12 * 4, '0');
    Impressora.Resposta("30", "+0000" + tabela);
    // The sale needs an open coupon, and the component learns of it from this bit.
    Impressora.Status(0x01, 0, 0, 0);  // coupon open
    struct Caso {
        QString Aliquota;
        QByteArray Codigo;
    };
    for (const Caso& c : {Caso{"T3", "T03"}, Caso{"18", "T03"}, Caso{"F1", "F00"}, Caso{"NN", "N00"}}) {
        const QList<QByteArray> cmds =
            Enviados([&] { Ecf.VendeItem("789", "CAFE", c.Aliquota, 1, 1, 0, "UN", "%", "D", 0); });
        ASSERT_FALSE(cmds.isEmpty());
        // In the "120" layout the code follows "11", one letter and eighteen digits, so it starts
        // at offset 21.
        EXPECT_EQ(cmds.last().mid(21, 3), c.Codigo) << c.Aliquota.toStdString();
    }
}

}  // namespace

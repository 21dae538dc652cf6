// The DAV printed as a management report: the layout line by line, the count and total
// with the document's discount and surcharge, the checks of an open report, and the
// bytes on the wire of the test printer against a golden file.
#include "RelatorioTeste.h"

#include "Formatacao.h"

namespace {

using DAV = RelatorioFixture;

// The report is 48 columns wide and these rules span it fully. The centred lines below fill the
// same width, and an odd blank goes to the right: the 27 characters of the title leave 21 blanks,
// 10 before it and 11 after.
const QString Simples(48, u'-');
const QString Dupla(48, u'=');

QString Brancos(int N) { return QString(N, u' '); }

// The 30 seconds are there to be dropped: the heading prints 09:45.
const QDateTime Emissao(QDate(2024, 3, 15), QTime(9, 45, 30));

// The DAV of the golden file: only the plate of the vehicle, two items (the second
// cancelled) and a discount of 0,50 on the document.
void ImprimeDAVExemplo(TZIVoECF& Ecf)
{
    // The situation comes before the seller among the arguments, though the heading prints the
    // seller first. The empty arguments here leave no line in the heading, and the closing 1 is
    // the report index that reaches AbreRelatorioGerencial.
    Ecf.DAV_Abrir(Emissao, QStringLiteral("ORÇAMENTO"), QStringLiteral("0000000123"), QStringLiteral("ABERTO"),
                  QStringLiteral("JOÃO DA SILVA"), QString(), QStringLiteral("12.345.678/0001-95"),
                  QStringLiteral("MARIA SOUZA"), QStringLiteral("RUA DAS FLORES, 100"), QString(), QString(), QString(),
                  QString(), QStringLiteral("ABC1234"), QString(), 1);
    // 2 x 10,50 less the item's own discount of 1,00 gives the 20,00 of its line.
    Ecf.DAV_RegistrarItem(QStringLiteral("7891000315507"), QStringLiteral("ARROZ 5KG"), QStringLiteral("UN"), 2, 10.5, 1,
                          0, false);
    // 1,5 x 8,90 is 13,35. The cancelled item is still printed and still counts in "2 itens", but
    // its 13,35 stays out of the total.
    Ecf.DAV_RegistrarItem(QStringLiteral("7896005800010"), QStringLiteral("FEIJÃO CARIOCA 1KG"), QStringLiteral("KG"),
                          1.5, 8.9, 0, 0, true);
    // The zero surcharge gets no line of its own, so the closing shows "Total Desc." alone under
    // the total.
    Ecf.DAV_Fechar(QString(), 0.50, 0);
}

// The lines of the example, by the layout of the heading, the items and the closing.
const QStringList LinhasExemplo{
    Simples,
    Brancos(10) + "DOCUMENTO AUXILIAR DE VENDA" + Brancos(11),
    Simples,
    Brancos(13) + "ORÇAMENTO N.0000000123" + Brancos(13),
    Simples,
    Brancos(13) + "NÃO É DOCUMENTO FISCAL" + Brancos(13),
    Brancos(13) + "NÃO COMPROVA PAGAMENTO" + Brancos(13),
    Brancos(8) + "NÃO É VÁLIDO COMO RECIBO E COMO" + Brancos(9),
    Brancos(13) + "GARANTIA DE MERCADORIA" + Brancos(13),
    Simples,
    "Emissao.: 15/03/2024 09:45",
    "Vendedor: JOÃO DA SILVA",
    "Situacao: ABERTO",
    "",
    "IDENTIFICACAO DO DESTINATÁRIO",
    Simples,
    "CNPJ/CPF: 12.345.678/0001-95",
    "Nome: MARIA SOUZA",
    "Endereço: RUA DAS FLORES, 100",
    "",
    "VEÍCULO",
    Simples,
    "Placa: ABC1234",
    "",
    Simples,
    "CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL",
    Simples,
    // the items
    "001 7891000315507  ARROZ 5KG",
    "          2 UN R$      10,50R$       20,00",
    "desconto item 001: R$ 1,00",
    "002 7896005800010  FEIJÃO CARIOCA 1KG",
    "      1,500 KG R$       8,90R$       13,35 Cancelado",
    // the closing: 20,00 less the document's 0,50
    Simples,
    "2 itens     " + Brancos(9) + "Valor Total: R$       19,50",
    Brancos(21) + "Total Desc.: R$        0,50",
    "",
    "",
    Dupla,
    Brancos(4) + "É VEDADA A AUTENTICAÇÃO DESTE DOCUMENTO" + Brancos(5),
    Dupla,
    "",
    "",
};

TEST_F(DAV, LinhasDoExemplo)
{
    EstadoSegueRelatorio();
    ImprimeDAVExemplo(Ecf);
    EXPECT_EQ(LinhasImpressas(), LinhasExemplo);
    EXPECT_EQ(G->Chamadas().first(), QStringLiteral("AbreRelatorioGerencial(1)"));
    EXPECT_EQ(G->Chamadas().last(), QStringLiteral("FechaRelatorio"));
    // The opening, the heading, the two items, the closing text and FechaRelatorio make the six. A
    // change that sends line by line would keep the text above equal and fail here.
    EXPECT_EQ(G->Chamadas().size(), 6);  // one report text per call
}

// The test printer on a pty mapped to COM1, code page 850: every frame as the printer gets it.
TEST(DAVNaImpressoraDeTeste, TextoNoFioIgualAoArquivoDeReferencia)
{
    // The component is declared after these objects, so it is destroyed before the port mapping
    // and the fake printer it talks to.
    RegistroRelatorio registro;
    SerialFalsa impressora;
    PortaMapeada com1(QStringLiteral("COM1"), impressora.Caminho());
    // Seven replies are queued, one more than the six calls of the previous test, because the
    // operator's frame also goes over the wire. Each reply is tied to the ETX that ends a frame.
    for (int i = 0; i < 7; ++i)  // the operator, the opening, four texts, the closing
        impressora.Quando("\x03", "\x02OK\x03");
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    ecf.SetPaginaDeCodigo(850);
    TECFGravador& g = Gravador(ecf).UsaPorta();
    // The state has to be moved by hand when the report opens and closes: outside estRelatorio,
    // DAV_RegistrarItem and DAV_Fechar raise an error instead of printing.
    g.Ao(QStringLiteral("AbreRelatorioGerencial"), [&] { g.MudaEstado(estRelatorio); });
    g.Ao(QStringLiteral("FechaRelatorio"), [&] { g.MudaEstado(estLivre); });
    ecf.Ativar();

    ImprimeDAVExemplo(ecf);

    // The script must have run to its end before the received bytes are read and compared.
    EXPECT_TRUE(impressora.EsperaRoteiro());
    const QByteArray esperado = TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/DAV850.bin"));
    const QByteArray recebido = impressora.Recebido();
    EXPECT_EQ(recebido, esperado);
    if (recebido != esperado)  // for a person to compare
        TesteAmbiente::EscreveArquivo(TesteAmbiente::PastaArtefatos() + QStringLiteral("/DAV850.bin"), recebido);
    // The golden file holds the example's lines in code page 850.
    const QByteArray texto = CodificaPagina(LinhasExemplo.mid(0, 27).join(QStringLiteral("\r\n")), 850);
    // The first 27 lines of the example are the whole heading, down to the rule under the column
    // titles. They travel as one command between STX and ETX, joined by CR LF and with one more CR
    // LF at the end.
    EXPECT_TRUE(esperado.contains("\x02LinhaRelatorioGerencial(" + texto + "\r\n, 0)\x03"));
    ecf.Desativar();
}

TEST_F(DAV, ContagemDeItens)
{
    EstadoSegueRelatorio();
    // The count fills 12 columns whatever the number. With the 9 blanks and the 27 columns of
    // "Valor Total: R$" and its amount, the line comes to 48.
    const QString itens[] = {"0 item      ", "1 item      ", "2 itens     ", "3 itens     "};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // The log is emptied before the opening, so the search below sees the lines of this round
        // alone.
        G->LimpaChamadas();
        Ecf.DAV_Abrir(Emissao, "PEDIDO", "1", "", "", "", "", "", "", "", "", "", "", "", "", 2);
        for (int i = 0; i < n; ++i)
            Ecf.DAV_RegistrarItem(QString::number(i), QStringLiteral("ITEM"), QStringLiteral("UN"), 1, 1.1, 0, 0, false);
        Ecf.DAV_Fechar(QString(), 0, 0);
        const QStringList linhas = LinhasImpressas();
        // The column titles are followed by their own rule at +1, so the search starts at +2 and
        // finds the rule that opens the closing. With no items that rule is right there, at +2.
        const qsizetype total = linhas.indexOf(Simples, linhas.indexOf("CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL") + 2);
        ASSERT_GT(total, 0);
        // The total is on the line after the rule: three items of 1,10 give "3 itens" and 3,30. A
        // count carried over from the round before would show up here.
        EXPECT_EQ(linhas.value(total + 1),
                  itens[n] + Brancos(9) + Format(QStringLiteral("Valor Total: R$ %11.2f"), {1.1 * n}));
    }
}

TEST_F(DAV, SemRelatorioAbertoNadaImprime)
{
    for (const TZIVoECFEstado estado : {estLivre, estVenda, estNaoFiscal}) {
        // Each state is set directly, with no opening, and both the item and the closing must
        // refuse it.
        G->MudaEstado(estado);
        const QString mensagem = QStringLiteral("Efetue a abertura do DAV antes de continuar.");
        EXPECT_EQ(MensagemErro([&] { Ecf.DAV_RegistrarItem("1", "X", "UN", 1, 1, 0, 0, false); }), mensagem);
        EXPECT_EQ(MensagemErro([&] { Ecf.DAV_Fechar("", 0, 0); }), mensagem);
    }
    // The state is checked before anything is sent, so a refused call leaves no trace on the
    // printer.
    EXPECT_TRUE(G->Chamadas().isEmpty());
}

// A closing that failed to print keeps the count and the total; a closing that printed
// zeroes them.
TEST_F(DAV, ContagemETotalDepoisDoFechamento)
{
    EstadoSegueRelatorio();
    Ecf.DAV_Abrir(Emissao, "PEDIDO", "1", "", "", "", "", "", "", "", "", "", "", "", "", 2);
    Ecf.DAV_RegistrarItem("1", "A", "UN", 2, 3, 0, 0, false);
    Ecf.DAV_RegistrarItem("2", "B", "UN", 1, 4, 0, 0, false);
    G->LimpaChamadas();
    // The fault hits the first closing and is spent there, which lets the second one print.
    G->Falha(QStringLiteral("LinhaRelatorioGerencial"), 1, QStringLiteral("Papel acabou"));
    EXPECT_EQ(MensagemErro([&] { Ecf.DAV_Fechar("", 0, 0); }), QStringLiteral("Papel acabou"));
    EXPECT_EQ(G->Contagem(QStringLiteral("FechaRelatorio")), 0);  // the report stays open

    const QString totalDeDez = "2 itens     " + Brancos(9) + "Valor Total: R$       10,00";
    // No item is registered again: 2 x 3 + 1 x 4 = 10,00 must come from what the failed closing
    // left behind.
    Ecf.DAV_Fechar("", 0, 0);
    EXPECT_TRUE(LinhasImpressas().contains(totalDeDez));

    // The closing that printed also ended the report, so the state is put back by hand. Otherwise
    // the next DAV_Fechar would stop at the check for an open report.
    G->MudaEstado(estRelatorio);
    Ecf.DAV_Fechar("", 0, 0);
    EXPECT_TRUE(LinhasImpressas().contains("0 item      " + Brancos(9) + "Valor Total: R$        0,00"));
}

// The document's discount and surcharge are printed and applied to "Valor Total".
TEST_F(DAV, DescontoEAcrescimoDoDocumento)
{
    EstadoSegueRelatorio();
    Ecf.DAV_Abrir(Emissao, "PEDIDO", "1", "", "", "", "", "", "", "", "", "", "", "", "", 2);
    Ecf.DAV_RegistrarItem("1", "A", "UN", 3, 1.99, 0, 0.5, false);  // 6,47
    Ecf.DAV_RegistrarItem("2", "B", "UN", 1, 13.53, 0, 0, false);   // 20,00
    G->LimpaChamadas();
    // 20,00 - 0,50 + 1,25 = 20,75. The observation comes before the rule, with a blank line above
    // it.
    Ecf.DAV_Fechar(QStringLiteral("Entrega em 2 dias"), 0.5, 1.25);
    EXPECT_EQ(LinhasImpressas().mid(0, 6),
              (QStringList{"", "Entrega em 2 dias", Simples, "2 itens     " + Brancos(9) + "Valor Total: R$       20,75",
                           Brancos(21) + "Total Desc.: R$        0,50", Brancos(21) + "Total Acre.: R$        1,25"}));
    // A blank observation adds nothing.
    G->LimpaChamadas();
    // The closing above left the report state, and the blank observation can be tested only with a
    // report open.
    G->MudaEstado(estRelatorio);
    Ecf.DAV_Fechar(QStringLiteral("   "), 0, 0);
    EXPECT_EQ(LinhasImpressas().first(), Simples);
}

TEST_F(DAV, LinhasDosItens)
{
    EstadoSegueRelatorio();
    Ecf.DAV_Abrir(Emissao, "PEDIDO", "1", "", "", "", "", "", "", "", "", "", "", "", "", 2);
    struct Caso {
        const char* Codigo;
        double Qtd, Unitario, Desconto, Acrescimo;
        QStringList Linhas;
    };
    // Both cases go into the same open DAV, so their order sets the item numbers 001 and 002. A
    // whole quantity prints without decimals and a fraction with three; the code is padded or cut
    // to 14 characters. In the second case 0,25 x 1000 - 10 + 2,50 = 242,50, with the discount
    // line before the surcharge line.
    const Caso casos[] = {
        {"1", 3, 1.99, 0, 0.5,
         {"001 1              A", "          3 UN R$       1,99R$        6,47", "acréscimo item 001: R$ 0,50"}},
        {"123456789012345678", 0.25, 1000, 10, 2.5,
         {"002 12345678901234 A", "      0,250 UN R$    1000,00R$      242,50", "desconto item 002: R$ 10,00",
          "acréscimo item 002: R$ 2,50"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Codigo);
        G->LimpaChamadas();
        Ecf.DAV_RegistrarItem(QString::fromLatin1(c.Codigo), "A", "UN", c.Qtd, c.Unitario, c.Desconto, c.Acrescimo, false);
        EXPECT_EQ(LinhasImpressas(), c.Linhas);
    }
}

TEST_F(DAV, CabecalhoConformeOsDados)
{
    EstadoSegueRelatorio();
    const QString cinquenta = QStringLiteral("ABCDEFGHIJ").repeated(5);
    // A label such as "Vendedor: " takes 10 of the 48 columns and leaves 38. The same limit holds
    // for "Marca: ", although its label is shorter.
    const QString trintaEOito = cinquenta.left(38);
    Ecf.DAV_Abrir(Emissao, "OS", "7", cinquenta, cinquenta, "Retirar na loja", "", "", "", "123-A", cinquenta, "GOL",
                  "2010", "ABC1234", "00123456789", 3);
    const QStringList linhas = LinhasImpressas();
    const qsizetype emissao = linhas.indexOf("Emissao.: 15/03/2024 09:45");
    ASSERT_GE(emissao, 0);
    // The customer's block is printed even with its three fields empty, whereas the repair object
    // and the vehicle appear here because they have data.
    EXPECT_EQ(linhas.mid(emissao, 25),
              (QStringList{"Emissao.: 15/03/2024 09:45", "Vendedor: " + trintaEOito, "Situacao: " + trintaEOito,
                           "Retirar na loja", "", "IDENTIFICACAO DO DESTINATÁRIO", Simples, "CNPJ/CPF: ", "Nome: ",
                           "Endereço: ", "", "OBJETO DE CONSERTO", Simples, "Núm. Fabricação:", "123-A", "", "VEÍCULO",
                           Simples, "Marca: " + trintaEOito, "Modelo: GOL", "Ano: 2010", "Placa: ABC1234",
                           "Renavam: 00123456789", "", Simples}));
    EXPECT_EQ(G->Chamadas().first(), QStringLiteral("AbreRelatorioGerencial(3)"));

    // Without a vehicle, a repair object, a seller, a situation or an observation.
    G->LimpaChamadas();
    Ecf.DAV_Abrir(Emissao, "OS", "8", "", "", "", "1", "A", "R", "", "", "", "", "", "", 3);
    const QStringList curtas = LinhasImpressas();
    // The first ten lines are the fixed heading, equal for both documents. Comparing everything
    // after them proves that the absent blocks leave neither a title nor an extra blank line.
    EXPECT_EQ(curtas.mid(10),
              (QStringList{"Emissao.: 15/03/2024 09:45", "", "IDENTIFICACAO DO DESTINATÁRIO", Simples, "CNPJ/CPF: 1",
                           "Nome: A", "Endereço: R", "", Simples, "CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL",
                           Simples}));
}

}  // namespace

// Non-fiscal receipts, withdrawals and top-ups through the component: the normalised
// arguments the driver gets, the receipt the base driver builds through the component (also
// on the test printer over a pty), and the mirror groups of cancellations and reversals.
#include "CupomTeste.h"
#include "Formatacao.h"

namespace {

using NaoFiscal = CupomFixture;

TEST_F(NaoFiscal, SangriaESuprimentoComDescricoesPadrao)
{
    QStringList eventos;
    // Builds the same recorder for both events. The inner lambda copies Nome because it outlives
    // this call, and refers to eventos, which lives until the end of the test.
    auto registra = [&](const char* Nome) {
        return [&eventos, Nome](double Valor, const QByteArray& Obs, const QString& CNF, const QString& FPG) {
            eventos << QStringLiteral("%1 %2 [%3] %4 %5")
                           .arg(QLatin1String(Nome), QString::number(Valor), QString::fromLatin1(Obs), CNF, FPG);
        };
    };
    Ecf.OnAntesSangria = registra("antes");
    Ecf.OnDepoisSangria = registra("depois");
    // 10.125 is an exact half and goes to the even neighbour, 10.12. The trailing blanks of the
    // note are dropped, and the descriptions left out become SANGRIA and DINHEIRO.
    Ecf.Sangria(10.125, "troco  ");
    // The base driver carries out the withdrawal by calling back into the component, so the inner
    // steps are recorded after the outer call. The descriptions have become codes by then: 03 for
    // SANGRIA and 01 for DINHEIRO.
    EXPECT_EQ(G->Chamadas(),
              (QStringList{"Sangria(10.12, troco, SANGRIA, DINHEIRO, 0)", "NaoFiscalCompleto(03, 10.12, 01, troco, 0)",
                           "AbreNaoFiscal(, , )", "RegistraItemNaoFiscal(03, 10.12, )", "SubtotalizaNaoFiscal(0, )",
                           "EfetuaPagamentoNaoFiscal(01, 10.12, , false)", "FechaNaoFiscal(troco, 0)"}));
    // Both events get the normalised arguments, the same ones the driver receives, not those the
    // caller passed.
    EXPECT_EQ(eventos, (QStringList{"antes 10.12 [troco] SANGRIA DINHEIRO", "depois 10.12 [troco] SANGRIA DINHEIRO"}));

    G->LimpaChamadas();
    // Null descriptions are replaced by the defaults too. The final 2 reaches the driver's
    // Suprimento, but the complete receipt built from it is called with 0.
    Ecf.Suprimento(5, "", QString(), QString(), 2);
    EXPECT_EQ(G->Chamadas().first(), QStringLiteral("Suprimento(5, , SUPRIMENTO, DINHEIRO, 2)"));
    // value() gives an empty string when there are fewer calls, so a short list fails the
    // comparison without an access out of range.
    EXPECT_EQ(G->Chamadas().value(2), QStringLiteral("NaoFiscalCompleto(04, 5, 01, , 0)"));
    // The label is that of the last inner operation, because those steps also go through the
    // component and replace the outer label.
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("FechaNaoFiscal(  )"));

    // The label of the withdrawal itself.
    G->UsaBase(QStringLiteral("Sangria"), false);
    // With the base implementation switched off no inner step follows, so the withdrawal's own
    // label stays. Amounts in labels carry a decimal comma.
    Ecf.Sangria(1.5, "a", QStringLiteral("RETIRADA"), QStringLiteral("CHEQUE"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("Sangria( 1,5, a, RETIRADA, CHEQUE )"));
}

TEST_F(NaoFiscal, PassoAPasso)
{
    Espelho();
    QStringList subtotais;
    // This event runs after the amount is rounded but before the message is converted: it sees
    // -0,02 together with the original '|' and CRLF, while the driver gets plain line feeds.
    Ecf.OnAntesSubtotalizaNaoFiscal = [&](double V, const QByteArray& M) {
        subtotais << FloatToStr(V) + u' ' + QString::fromLatin1(M);
    };
    Ecf.AbreNaoFiscal(QStringLiteral("12345678909"), QStringLiteral("Ana"), QStringLiteral("Rua"));
    // The code is trimmed at both ends but the note only at its right, so the leading blanks of "
    // obs" remain. The half 1234.565 goes to the even 1234.56.
    Ecf.RegistraItemNaoFiscal(QStringLiteral(" 03 "), 1234.565, "  obs  ");
    Ecf.RegistraItemNaoFiscal(QStringLiteral("04"), 2);
    Ecf.CancelaItemNaoFiscal(2);
    // The message is kept for the closing as well as passed to the driver.
    Ecf.SubtotalizaNaoFiscal(-0.015, "a|b\r\nc");
    Ecf.EfetuaPagamentoNaoFiscal(QStringLiteral("01"), 1234.56, "pago\r\n");
    // An empty message here takes the one kept from the subtotal, so the driver is called with
    // "a\nb\nc".
    Ecf.FechaNaoFiscal("", 1);
    EXPECT_EQ(G->Chamadas(), (QStringList{"AbreNaoFiscal(12345678909, Ana, Rua)", "RegistraItemNaoFiscal(03, 1234.56,   obs)",
                                          "RegistraItemNaoFiscal(04, 2, )", "CancelaItemNaoFiscal(2)",
                                          "SubtotalizaNaoFiscal(-0.02, a\nb\nc)",
                                          "EfetuaPagamentoNaoFiscal(01, 1234.56, pago, false)",
                                          "FechaNaoFiscal(a\nb\nc, 1)"}));
    EXPECT_EQ(subtotais, QStringList("-0,02 a|b\r\nc"));
    // Items are mirrored under the opening's group, with a running number and the description that
    // belongs to the code. The subtotal is not a sum of the mirrored items: the total is 0,00, and
    // the line above it shows the amount before the 0,02 discount. A discount of zero is not
    // exercised here.
    EXPECT_EQ(Grupos, (QStringList{
                          "abrenaofiscal|CPF/CNPJ Consumidor: 12345678909",
                          "abrenaofiscal|<hr>",
                          "abrenaofiscal|<h2><center>CUPOM NAO FISCAL</center></h2>",
                          "abrenaofiscal|<table width=100%><tr><td align=left>001</td><td align=left>SANGRIA</td>"
                          "<td align=right>1.234,56</td></tr></table>\r\n  obs",
                          "abrenaofiscal|<table width=100%><tr><td align=left>002</td><td align=left>SUPRIMENTO</td>"
                          "<td align=right>2,00</td></tr></table>",
                          "CancelaItemNaoFiscal|<b>CANCELADO ITEM:</b> 002",
                          "subtotalizanaofiscal|<table width=100%><tr><td align=left><b>SUBTOTAL   R$</b></td>"
                          "<td align=right>0,02</td></tr></table>",
                          "subtotalizanaofiscal|<table width=100%><tr><td align=left><b>Desconto   R$</b></td>"
                          "<td align=right>-0,02</td></tr></table>",
                          "subtotalizanaofiscal|<h2><center><table width=100%><tr><td align=left>TOTAL  R$</td>"
                          "<td align=right>0,00</td></tr></table></center></h2>",
                          "efetuapagamento|<table width=100%><tr><td align=left><b>DINHEIRO</b></td>"
                          "<td align=right>1.234,56</td></tr></table>",
                          "efetuapagamento|pago\n",
                          "fechanaofiscal|a\nb\nc\n\r\n",
                      }));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("FechaNaoFiscal( a\nb\nc )"));
    // The closing empties the kept message.
    G->LimpaChamadas();
    // A second closing without a message shows that the first one used up the kept text; otherwise
    // it would be printed on the next receipt.
    Ecf.FechaNaoFiscal();
    EXPECT_EQ(G->Chamadas(), QStringList("FechaNaoFiscal(, 0)"));
}

TEST_F(NaoFiscal, CancelaNaoFiscalEspelho)
{
    Espelho();
    // Canned driver answers, read when the mirror text is composed. The number "77" is printed
    // with six digits as 000077.
    G->Responde(QStringLiteral("Subtotal"), 1234.5).Responde(QStringLiteral("NumCupom"), QStringLiteral("77"));
    const QString titulos[] = {QStringLiteral("CancelaNaoFiscal|<h2><center>* COMPROVANTE NÃO-FISCAL *</center></h2>"),
                               QStringLiteral("CancelaNaoFiscal|<h2><center>***      CANCELADO     ***</center></h2>")};
    // With a non-fiscal receipt still open, the mirror gets the two title groups and nothing else.
    G->Responde(QStringLiteral("Estado"), int(estNaoFiscal));
    Ecf.CancelaNaoFiscal();
    EXPECT_EQ(Grupos, (QStringList{titulos[0], titulos[1]}));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("CancelaNaoFiscal"));

    Grupos.clear();
    // With the printer free, the receipt being cancelled is already closed, so a further group
    // identifies it by its number and amount.
    G->Responde(QStringLiteral("Estado"), int(estLivre));
    Ecf.CancelaNaoFiscal();
    EXPECT_EQ(Grupos, (QStringList{titulos[0], titulos[1],
                                   "CancelaNaoFiscal|<table width=100%><tr><td align=left>COO do CNF Cancelado:</td>"
                                   "<td align=right><b>000077</b></td></tr></table>\r\n\r\n"
                                   "<table width=100%><tr><td align=left>Valor da Operacao  R$:</td>"
                                   "<td align=right><b>1.234,50</b></td></tr></table>\r\n\r\n"}));
}

TEST_F(NaoFiscal, EstornaCCD)
{
    Espelho();
    // The driver reports two reversals, and the mirror has to contain a title and a number for
    // both of them.
    G->Responde(QStringLiteral("NumCupom"), QStringLiteral("100")).Responde(QStringLiteral("EstornaCCD"), 2);
    EXPECT_EQ(Ecf.EstornaCCD(false), 2);
    // One driver call covers both reversals; the count comes from its return value, not from
    // repeated calls.
    EXPECT_EQ(G->Chamadas(), QStringList("EstornaCCD(false)"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("EstornaCCD( 0 )"));
    const QString titulo = QStringLiteral("EstornaCCD|<h2><center>*** ESTORNO de CCD  ****</center></h2>");
    // The numbers run downwards from the last document: 100 first, then 99, padded to six digits.
    EXPECT_EQ(Grupos, (QStringList{titulo, "EstornaCCD|       COO: 000100", titulo, "EstornaCCD|       COO: 000099"}));

    // A refusal that the handler takes: nothing reversed, nothing in the mirror.
    Grupos.clear();
    G->Falha(QStringLiteral("EstornaCCD"), 0, QStringLiteral("sem CCD"));
    // Setting Tratado keeps the error from reaching the caller. The result is then 0, although the
    // answer 2 was set earlier.
    Ecf.OnErrorCancelaNaoFiscal = [](bool& Tratado) { Tratado = true; };
    EXPECT_EQ(Ecf.EstornaCCD(), 0);
    EXPECT_TRUE(Grupos.isEmpty());
}

// The test printer on a pty mapped to COM1: a withdrawal is one complete receipt.
TEST(NaoFiscalNaImpressoraDeTeste, SangriaPoeOComprovanteInteiro)
{
    // The registration, the printer and the port mapping are declared before the component, so
    // they are destroyed after it and outlast the driver that uses them.
    RegistroCupom registro;
    SerialFalsa impressora;
    PortaMapeada com1(QStringLiteral("COM1"), impressora.Caminho());
    // The frames in the order the printer must get them. The identification goes out on
    // activation, and the withdrawal follows. The two table loads come before NaoFiscalCompleto
    // because the codes 03 and 01 are looked up in those tables.
    const QByteArray esperado = RoteiroOK(impressora, {
        Quadro("IdentificaOperador()"),
        Quadro("Sangria(10.12, , SANGRIA, DINHEIRO, 0)"),
        Quadro("CarregaComprovantesNaoFiscais"),
        Quadro("CarregaFormasPagamento"),
        Quadro("NaoFiscalCompleto(03, 10.12, 01, , 0)"),
        Quadro("AbreNaoFiscal(, , )"),
        Quadro("RegistraItemNaoFiscal(03, 10.12, )"),
        Quadro("SubtotalizaNaoFiscal(0, )"),
        Quadro("EfetuaPagamentoNaoFiscal(01, 10.12, , false)"),
        Quadro("FechaNaoFiscal(, 0)"),
    });
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    // The recorder now sends its calls over the port. This and the tables are set before Ativar,
    // which already produces the first frame.
    TECFGravador& g = Gravador(ecf).UsaPorta();
    TabelasCupom(g);
    ecf.Ativar();
    ecf.Sangria(10.125, "", QString(), QString());
    // The script has to finish before the received bytes are compared; an earlier look could find
    // part of the receipt.
    EXPECT_TRUE(impressora.EsperaRoteiro());
    EXPECT_EQ(impressora.Recebido(), esperado);
    ecf.Desativar();
}

}  // namespace

// The fiscal coupon through the component: a whole coupon on the test printer over a pty,
// the item checks, the events around the operations, payments, closing with the consumer
// and the footer, cancellation and its mirror groups.
#include "CupomTeste.h"
#include "Formatacao.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Cupom = CupomFixture;

// The test printer on a pty mapped to COM1, code page 850.
TEST(CupomNaImpressoraDeTeste, UmQuadroPorOperacaoComSeuRotulo)
{
    RegistroCupom registro;
    // The scripted printer must exist before the port mapping, which takes its path. Destruction
    // runs in reverse order, so the component goes first, then the mapping, and the printer last.
    SerialFalsa impressora;
    PortaMapeada com1(QStringLiteral("COM1"), impressora.Caminho());
    // RoteiroOK takes the expected frames in order and returns the bytes that the whole
    // conversation must produce. In the item frame 0x80 and 0xE9 are Ç and Ú in code page 850. The
    // literal is split after \xE9 because C and A are hex digits, and an unsplit \xE9CAR would be
    // read as one longer escape. IdentificaOperador() is expected first although the test makes no
    // explicit call for it.
    const QByteArray esperado = RoteiroOK(impressora, {
        Quadro("IdentificaOperador()"),
        Quadro("CarregaAliquotas"),
        Quadro("CarregaFormasPagamento"),
        Quadro("AbreCupom"),
        Quadro("VendeItem(7891000315507, A\x80\xE9" "CAR, 01, 2, 10.5, 0, UN, %, D, -1)"),
        Quadro("SubtotalizaCupom(-0.12, )"),
        Quadro("EfetuaPagamento(01, 20.88, , false, 0)"),
        Quadro("FechaCupom(, 0)"),
    });
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    // Must match the bytes in the script: with another code page AÇÚCAR would leave as different
    // bytes and the item frame would not match.
    ecf.SetPaginaDeCodigo(850);
    TECFGravador& g = Gravador(ecf).UsaPorta();
    TabelasCupom(g);
    const QString log = ArquivoLogDoTeste();
    ecf.SetArqLOG(log);
    ecf.Ativar();
    ecf.CarregaAliquotas();
    ecf.CarregaFormasPagamento();

    ecf.AbreCupom();
    // The caller passes the rate as 18, and the frame carries the printer's code 01 for it. The
    // arguments left out appear in the frame as 0, UN, %, D and -1.
    ecf.VendeItem(QStringLiteral("7891000315507"), QStringLiteral("AÇÚCAR"), QStringLiteral("18"), 2, 10.5);
    // 0.125 is exact in binary, so this is a true tie at two decimals, and rounding half to even
    // sends -0.12 rather than -0.13.
    ecf.SubtotalizaCupom(-0.125);
    // The exact amount due after the rounded discount: 2 x 10.5 = 21, less 0.12, gives 20.88.
    ecf.EfetuaPagamento(QStringLiteral("01"), 20.88);
    ecf.FechaCupom("");

    EXPECT_TRUE(impressora.EsperaRoteiro());
    EXPECT_EQ(impressora.Recebido(), esperado);
    const QString texto = TextoDoArquivo(log);
    // Matches only when the label ends one log line and the very next line is the transmission of
    // a frame starting with Inicio, so a label logged late or attached to another command fails.
    // Both texts are escaped because they contain parentheses, brackets and dots that a regular
    // expression would interpret.
    auto rotuloAntes = [&](const QString& Rotulo, const char* Inicio) {
        return texto.contains(QRegularExpression(QRegularExpression::escape(u' ' + Rotulo) +
                                                 QStringLiteral("\r\n-- [0-9/: ]+ +TX -> \\[STX\\]") +
                                                 QRegularExpression::escape(QLatin1String(Inicio))));
    };
    // An anonymous coupon still logs its three consumer fields, so the separators remain with
    // nothing between them.
    EXPECT_TRUE(rotuloAntes(QStringLiteral("AbreCupom( , ,  )"), "AbreCupom[ETX]")) << texto.toStdString();
    // The log shows the label's bytes above 126 by their value: Ç and Ú of Windows-1252.
    EXPECT_TRUE(rotuloAntes(QStringLiteral("VendeItem( 7891000315507 , A[199][218]CAR , 18 , 2 , 10,5 , 0 , UN , % , D , -1 )"),
                            "VendeItem(7891000315507, A[128][233]CAR, 01,"))
        << texto.toStdString();
    // The label writes numbers with a decimal comma, the frame with a point. Both show the value
    // already rounded, so the log agrees with what the printer received.
    EXPECT_TRUE(rotuloAntes(QStringLiteral("SubtotalizaCupom( -0,12 ,  )"), "SubtotalizaCupom(-0.12"));
    EXPECT_TRUE(rotuloAntes(QStringLiteral("EfetuaPagamento( 01 , 20,88 , , 0, 0 )"), "EfetuaPagamento(01"));
    EXPECT_TRUE(rotuloAntes(QStringLiteral("FechaCupom(  )"), "FechaCupom("));
    ecf.Desativar();
}

// Runs VendeItem over a table in which each row is either refused with an exact message, before
// the driver is called, or accepted and normalised into one driver call. A single Resultado column
// serves both outcomes.
TEST_F(Cupom, ChecagensDoItem)
{
    struct Caso {
        const char* Nome;
        double Qtd;
        double Valor;
        double Desconto;
        QString Aliquota;
        QString Unidade;
        QString Tipo;
        QString Letra;
        const char* Resultado;  // the message, or the driver's line
    };
    const QString pct = QStringLiteral("%");
    const QString d = QStringLiteral("D");
    const QString un = QStringLiteral("UN");
    // 0.0004 counts as zero because quantity and price are rounded before they are tested;
    // likewise 1.2345 goes out as 1.234 and 1.0005 as 1. Trimming differs per argument: rate " 18
    // " and letter " a" are accepted, type " %" is refused, and unit " kg" keeps its space
    // although a blank unit becomes UN. With both quantity and price at zero, the quantity message
    // wins. Keep the last row last, since the label check after the loop reads what it left
    // behind.
    const Caso casos[] = {
        {"quantidade arredondada a 0", 0.0004, 1, 0, "18", un, pct, d, "Quantidade deve ser superior a 0."},
        {"quantidade antes do valor", 0, 0, 0, "18", un, pct, d, "Quantidade deve ser superior a 0."},
        {"valor unitario", 1, 0.0004, 0, "18", un, pct, d, "Valor Unitario deve ser superior a 0."},
        {"desconto negativo", 1, 1, -0.01, "18", un, pct, d, "ValorDescontoAcrescimo deve ser positivo"},
        {"aliquota vazia", 1, 1, 0, "  ", un, pct, d, "Aliquota de ICMS não pode ser vazia."},
        {"letra", 1, 1, 0, "18", un, pct, "X", "DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto"},
        {"tipo nao aparado", 1, 1, 0, "18", un, " %", d,
         "TipoDescontoAcrescimo deve ser \"%\"-Porcentagem, ou \"$\"-Valor"},
        {"aliquota desconhecida", 1, 1, 0, "25", un, pct, d, "Aliquota não encontrada: 25"},
        {"letra aparada", 1.2345, 2.5, 0, " 18 ", un, pct, " a", "VendeItem(1, Pão, 01, 1.234, 2.5, 0, UN, %, A, -1)"},
        {"unidade em branco", 1, 1, 0, "7", "  ", pct, d, "VendeItem(1, Pão, 02, 1, 1, 0, UN, %, D, -1)"},
        {"unidade com branco", 1, 1, 0, "18", " kg", pct, d, "VendeItem(1, Pão, 01, 1, 1, 0,  kg, %, D, -1)"},
        {"vazios", 1, 1, 0, "t01", "", "", "", "VendeItem(1, Pão, 01, 1, 1, 0, UN, %, D, -1)"},
        {"desconto zero e em valor", 1, 1.0005, 0, "18", un, "$", d, "VendeItem(1, Pão, 01, 1, 1, 0, UN, $, D, -1)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Without this the calls of earlier rows would stay in the list, and both the exact
        // comparison and the emptiness check below would fail.
        G->LimpaChamadas();
        const QString resultado = QString::fromUtf8(c.Resultado);
        // MensagemErro gives the text of the error raised, or "(nada)" when the call went through,
        // so one string tells acceptance from refusal.
        const QString mensagem = MensagemErro([&] {
            Ecf.VendeItem(QStringLiteral("1"), QStringLiteral("Pão"), c.Aliquota, c.Qtd, c.Valor, c.Desconto, c.Unidade,
                          c.Tipo, c.Letra);
        });
        // None of the refusal messages starts with "VendeItem(", so the prefix is enough to tell
        // which kind of result the row expects.
        if (resultado.startsWith(QLatin1String("VendeItem("))) {
            // Byte 0xC6 is ã in code page 850. Building the expected text from Latin-1 turns each
            // byte into the character of the same value, which is how the recorded call shows it.
            EXPECT_EQ(mensagem, QStringLiteral("(nada)"));
            // The description in the printer's code page, one character per byte.
            EXPECT_EQ(G->Chamadas(), QStringList(QString(resultado).replace(QStringLiteral("Pão"),
                                                                            QString::fromLatin1("P\xC6o"))));
        } else {
            EXPECT_EQ(mensagem, resultado);
            // The message alone is not enough: a refused item must also leave the driver
            // untouched, otherwise the printer could register something the caller believes was
            // rejected.
            EXPECT_TRUE(G->Chamadas().isEmpty()) << G->Chamadas().join(u'\n').toStdString();
        }
    }
    // The label shows the normalised arguments; a refused item leaves it too.
    EXPECT_EQ(Ecf.ComandoLOG(), CodificaPagina(QStringLiteral("VendeItem( 1 , Pão , 18 , 1 , 1 , 0 , UN , $ , D , -1 )"),
                                               cpSistema));
    // The quantity 0 is refused, yet the label already carries this call's arguments with the
    // defaults filled in. The label is therefore set before the checks, and an error can be traced
    // to the item that caused it.
    MensagemErro([&] { Ecf.VendeItem(QStringLiteral("2"), QStringLiteral("X"), QStringLiteral("18"), 0, 1); });
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("VendeItem( 2 , X , 18 , 0 , 1 , 0 , UN , % , D , -1 )"));
}

// Records the before and after events of an item as short lines of text, first for a successful
// sale and then for a driver failure with and without a handler that takes charge of it.
TEST_F(Cupom, EventosDoItem)
{
    QStringList eventos;
    // Builds one handler for either event. It keeps a reference to the shared list, so the order
    // of the entries is the order of the events, and a plain pointer to Nome, which is enough
    // because the callers pass string literals. Parameters not checked here are left unnamed.
    auto registra = [&](const char* Nome) {
        return [&eventos, Nome](const QString& Codigo, const QString&, const QString& Aliquota, double Qtd, double,
                                double, const QString& Unidade, const QString&, const QString& Letra) {
            eventos << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(QLatin1String(Nome), Codigo, Aliquota, FloatToStr(Qtd), Unidade, Letra);
        };
    };
    Ecf.OnAntesVendeItem = registra("antes");
    Ecf.OnDepoisVendeItem = registra("depois");
    // The unit and type are empty and the letter is lower case, so the events show whether they
    // receive the normalised UN and A or the raw arguments.
    Ecf.VendeItem(QStringLiteral("9"), QStringLiteral("Sal"), QStringLiteral(" 18"), 1.5, 2, 0, QString(), QString(),
                  QStringLiteral("a"));
    // Before: the printer's rate code; after: the caller's rate, normalised.
    EXPECT_EQ(eventos, (QStringList{"antes 9 01 1,5 UN A", "depois 9 18 1,5 UN A"}));

    // A refusal with a handler that sets Tratado: the item goes on to the mirror and the after event.
    Espelho();
    // The failure stays in force for both rounds of the loop; each of them expects exactly one
    // error event.
    G->Falha(QStringLiteral("VendeItem"), 0, QStringLiteral("Papel acabou"));
    for (bool trata : {false, true}) {
        SCOPED_TRACE(trata);
        eventos.clear();
        Grupos.clear();
        int erros = 0;
        // Assigned anew in each round because it refers to that round's own counter. Tratado
        // arrives as false, so a handler that does nothing lets the error through.
        Ecf.OnErrorVendeItem = [&](bool& Tratado) {
            EXPECT_FALSE(Tratado);
            ++erros;
            Tratado = trata;
        };
        const QString mensagem =
            MensagemErro([&] { Ecf.VendeItem(QStringLiteral("9"), QStringLiteral("Sal"), QStringLiteral("18"), 1, 2); });
        EXPECT_EQ(erros, 1);
        EXPECT_EQ(mensagem, trata ? QStringLiteral("(nada)") : QStringLiteral("Papel acabou"));
        // When the failure is not handled the sequence stops after the before event: no after
        // event and no mirror group. When it is handled the item is treated as sold, although the
        // driver reported an error.
        EXPECT_EQ(eventos, trata ? (QStringList{"antes 9 01 1 UN D", "depois 9 18 1 UN D"})
                                 : QStringList("antes 9 01 1 UN D"));
        EXPECT_EQ(Grupos.size(), trata ? 1 : 0);
    }
}

// Checks the text written to the mirror for an item: first the plain line cut to the paper width,
// then the extra line for a discount or surcharge, with its percentage, amount and resulting
// total.
TEST_F(Cupom, EspelhoDoItem)
{
    Espelho();
    // The default item mask, 96 characters, in two pieces of 48 columns.
    Ecf.VendeItem(QStringLiteral("1"), QStringLiteral("Arroz"), QStringLiteral("18"), 1.5, 2.999, 0,
                  QStringLiteral("KG"));
    // 1.5 x 2.999 is 4.4985, and the expected total is 4,49: the product is truncated here, where
    // rounding would give 4,50.
    const QString linha = QStringLiteral("001 1              Arroz                           1,500 KG x 2,999         18     ") +
                          QStringLiteral("         4,49");
    ASSERT_EQ(Grupos.size(), 1);
    // The mask is cut at column 48 regardless of content, and both halves end with CR LF, the last
    // one included.
    EXPECT_EQ(Grupos[0], QStringLiteral("vendeitem|") + linha.left(48) + QStringLiteral("\r\n") + linha.mid(48) +
                             QStringLiteral("\r\n"));
    EXPECT_EQ(Ecf.MemoItens(), 1);

    // A 10 % discount on 9,99: rounded by a printer that rounds, truncated by one that does not.
    struct Caso {
        bool Arredonda;
        const char* Valor;
        const char* Total;
    };
    // 10 % of 9.99 is 0.999. Rounded it is 1.00 and leaves 8.99; truncated it is 0.99 and leaves
    // 9.00. The mirror must follow the printer's own rule, or its total would differ by a cent
    // from the paper.
    for (const Caso& c : {Caso{true, "-1,00", "8,99"}, Caso{false, "-0,99", "9,00"}}) {
        SCOPED_TRACE(c.Arredonda);
        Grupos.clear();
        G->Responde(QStringLiteral("Arredonda"), c.Arredonda);
        Ecf.VendeItem(QStringLiteral("2"), QStringLiteral("Feijão"), QStringLiteral("18"), 1, 9.99, 10);
        // One group for the item line and one for the discount. The assertion stops the test here,
        // because reading index 1 of a shorter list would be invalid.
        ASSERT_EQ(Grupos.size(), 2);
        EXPECT_EQ(Grupos[1], QStringLiteral("vendeitem|<table width=100%><tr><td align=left>DESCONTO -10,00%</td>"
                                            "<td align=center>%1</td><td align=right>%2</td></tr></table>")
                                 .arg(QLatin1String(c.Valor), QLatin1String(c.Total)));
    }
    // A surcharge in money.
    Grupos.clear();
    // A surcharge given in money is still shown with its percentage: 1 on 2 x 5 = 10 is 10,00%,
    // and the total becomes 11,00.
    Ecf.VendeItem(QStringLiteral("3"), QStringLiteral("Óleo"), QStringLiteral("18"), 2, 5, 1, QString(),
                  QStringLiteral("$"), QStringLiteral("A"));
    // value(1) yields an empty string if the second group is absent, so the comparison fails
    // cleanly instead of reading past the end of the list.
    EXPECT_EQ(Grupos.value(1), QStringLiteral("vendeitem|<table width=100%><tr><td align=left>ACRESCIMO 10,00%</td>"
                                              "<td align=center>1,00</td><td align=right>11,00</td></tr></table>"));
}

// Covers the changes made to items already sold. For each one the table gives the driver's line or
// the refusal message, and the group that must appear in the mirror, if there is one.
TEST_F(Cupom, CorrecoesDeItens)
{
    Espelho();
    struct Caso {
        const char* Nome;
        std::function<void()> Executa;
        const char* Resultado;  // the driver's line or the message
        const char* Grupo;      // the mirror's group (none when empty)
    };
    // The rules differ from those of VendeItem: a zero amount is refused, and the letter is put in
    // upper case but not trimmed, so "a" passes and " a" does not. The mirror shows the amount
    // with two decimals and no percent sign even when the type is %. Item numbers are padded to
    // three digits, 7 becoming 007, and the partial cancellation shows the item but not the
    // quantity. Cancelling an item's discount writes nothing to the mirror.
    const Caso casos[] = {
        {"desconto anterior", [&] { Ecf.DescontoAcrescimoItemAnterior(1.5, QStringLiteral("d"), QString(), 2); },
         "DescontoAcrescimoItemAnterior(1.5, D, %, 2)", "descontoacrescimoitemanterior|DESCONTO 1,50"},
        {"valor com milhar", [&] { Ecf.DescontoAcrescimoItemAnterior(1234.5, QString(), QStringLiteral("$"), 1); },
         "DescontoAcrescimoItemAnterior(1234.5, D, $, 1)", "descontoacrescimoitemanterior|DESCONTO 1.234,50"},
        {"acrescimo", [&] { Ecf.DescontoAcrescimoItemAnterior(2, QStringLiteral("a"), QStringLiteral("%"), 1); },
         "DescontoAcrescimoItemAnterior(2, A, %, 1)", "descontoacrescimoitemanterior|ACRESCIMO 2,00"},
        {"zero recusado", [&] { Ecf.DescontoAcrescimoItemAnterior(0); }, "ValorDescontoAcrescimo deve ser positivo",
         ""},
        {"letra nao aparada", [&] { Ecf.DescontoAcrescimoItemAnterior(1, QStringLiteral(" a")); },
         "DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto", ""},
        {"cancela item", [&] { Ecf.CancelaItemVendido(7); }, "CancelaItemVendido(7)",
         "cancelaitemvendido|<b>CANCELADO ITEM:</b> 007"},
        {"cancela parcial", [&] { Ecf.CancelaItemVendidoParcial(12, 0.5); }, "CancelaItemVendidoParcial(12, 0.5)",
         "cancelaitemvendidoparcial|<b>CANC PARCIAL DE ITEM:</b> 012"},
        {"cancela desconto", [&] { Ecf.CancelaDescontoAcrescimoItem(3, QStringLiteral("D")); },
         "CancelaDescontoAcrescimoItem(3, D)", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        Grupos.clear();
        const QString mensagem = MensagemErro(c.Executa);
        const QString resultado = QString::fromUtf8(c.Resultado);
        // The actual outcome picks the comparison. If a row that should be refused goes through,
        // its expected message is compared with the driver's calls and the test still fails.
        if (mensagem == QLatin1String("(nada)"))
            EXPECT_EQ(G->Chamadas(), QStringList(resultado));
        else
            EXPECT_EQ(mensagem, resultado);
        // An empty Grupo means that no group at all is expected, so the refused rows also prove
        // that nothing reached the mirror.
        EXPECT_EQ(Grupos, *c.Grupo ? QStringList(QString::fromUtf8(c.Grupo)) : QStringList());
    }
}

// Follows an opening from the arguments to the driver, the events, the stored consumer and the
// mirror, then repeats it with a blank document and with a consumer that is refused.
TEST_F(Cupom, AbreCupomIdentificaConsumidorEOperador)
{
    Espelho();
    QStringList eventos;
    Ecf.OnAntesAbreCupom = [&](const QString& D, const QString& N, const QString&) { eventos << "antes " + D + N; };
    Ecf.OnDepoisAbreCupom = [&](const QString& D, const QString& N, const QString&) { eventos << "depois " + D + N; };
    // Setting the operator does not talk to the printer; the identification goes out with the next
    // opening, ahead of AbreCupom.
    Ecf.SetOperador(QStringLiteral("Ana"));
    Ecf.AbreCupom(QStringLiteral("12345678909"), QStringLiteral("José"), QStringLiteral("Rua Á"), true);
    EXPECT_EQ(G->Chamadas(), (QStringList{"IdentificaOperador(Ana)", "AbreCupom"}));
    EXPECT_TRUE(G->ModoPreVenda());
    // The events receive the name as the caller wrote it, whereas the stored consumer checked
    // below already holds the printer's bytes.
    EXPECT_EQ(eventos, (QStringList{"antes 12345678909José", "depois 12345678909José"}));
    // The consumer, name and address in the printer's code page, not sent yet.
    EXPECT_EQ(Ecf.Consumidor()->Documento(), QStringLiteral("12345678909"));
    // In code page 850 é is 0x82 and Á is 0xB5. The converted text is kept one character per byte,
    // so it must not be converted again when it is printed.
    EXPECT_EQ(Ecf.Consumidor()->Nome(), QString::fromLatin1("Jos\x82"));
    EXPECT_EQ(Ecf.Consumidor()->Endereco(), QString::fromLatin1("Rua \xB5"));
    EXPECT_FALSE(Ecf.Consumidor()->Enviado());
    EXPECT_EQ(Grupos, (QStringList{"abrecupom|CPF/CNPJ Consumidor: 12345678909", "abrecupom|<hr>",
                                   "abrecupom|<h2><center>CUPOM FISCAL</center></h2>"}));
    // The operator was sent: the opening is labelled as itself.
    EXPECT_EQ(Ecf.ComandoLOG(), CodificaPagina(QStringLiteral("AbreCupom( 12345678909, José, Rua Á )"), cpSistema));

    // A blank document identifies nobody; an operator refused is ignored; the subtotal
    // ends the pre-sale mode.
    G->LimpaChamadas();
    Grupos.clear();
    // Drops the consumer of the first opening; otherwise the check that the blank document
    // assigned nobody would fail on the old data.
    Ecf.Consumidor()->Zera();
    Ecf.SetOperador(QStringLiteral("Bia"));
    G->Falha(QStringLiteral("IdentificaOperador"), 0, QStringLiteral("recusado"));
    Ecf.AbreCupom(QStringLiteral("  "), QStringLiteral("Sem documento"));
    EXPECT_EQ(G->Chamadas(), (QStringList{"IdentificaOperador(Bia)", "AbreCupom"}));
    EXPECT_FALSE(Ecf.Consumidor()->Atribuido());
    EXPECT_FALSE(G->ModoPreVenda());
    EXPECT_EQ(Grupos, QStringList("abrecupom|<h2><center>CUPOM FISCAL</center></h2>"));
    // The second opening left the mode off, so it is switched on directly in the driver to give
    // the subtotal something to end.
    G->SetModoPreVenda(true);
    Ecf.SubtotalizaCupom();
    EXPECT_FALSE(G->ModoPreVenda());

    // A consumer that cannot be identified stops the opening before the printer.
    G->LimpaChamadas();
    // The address comes without a name, and this is what makes the identification fail. The test
    // asks only that some error is raised, not for its wording.
    EXPECT_NE(MensagemErro([&] {
                  Ecf.AbreCupom(QStringLiteral("1"), QString(), QStringLiteral("Rua sem nome"));
              }),
              QStringLiteral("(nada)"));
    // Looks for the opening alone, so the test does not depend on whether other calls were
    // recorded before the error.
    EXPECT_EQ(G->Contagem(QStringLiteral("AbreCupom")), 0);
}

// Each operation with an error event: a driver failure reaches the caller and skips the
// after event, unless the handler sets Tratado.
TEST_F(Cupom, EventosDeErroDasOperacoes)
{
    // One row per operation. Operacao is the name under which the driver is told to fail, and Erro
    // points at the component's event so that the loop can replace its handler. Some operations
    // share events: the bus ticket uses those of AbreCupom, and EstornaCCD those of
    // CancelaNaoFiscal.
    struct Caso {
        const char* Operacao;  // the driver's operation that fails
        std::function<void()> Executa;
        TZIVoECFEventoOnError* Erro;
        // The after events have different signatures, so each row installs its own adapter, which
        // discards the arguments and calls the notification. The adapter copies the notification,
        // because the function object passed in is gone once the assignment returns.
        std::function<void(std::function<void()>)> Depois;  // assigns the after event
    };
    using Notifica = std::function<void()>;
    const Caso casos[] = {
        {"AbreCupom", [&] { Ecf.AbreCupom(); }, &Ecf.OnErrorAbreCupom,
         [&](Notifica F) { Ecf.OnDepoisAbreCupom = [F](auto&&...) { F(); }; }},
        {"AbreBilhetePassagem",
         [&] {
             Ecf.AbreBilhetePassagem("A", "B", "1", "AG", QDateTime(QDate(2024, 3, 15), QTime(8, 0)), "12", "3",
                                     tbRodInterest, "SP", "RG1", "Ana", "Rua");
         },
         &Ecf.OnErrorAbreCupom, [&](Notifica F) { Ecf.OnDepoisAbreCupom = [F](auto&&...) { F(); }; }},
        {"SubtotalizaCupom", [&] { Ecf.SubtotalizaCupom(1); }, &Ecf.OnErrorSubtotalizaCupom,
         [&](Notifica F) { Ecf.OnDepoisSubtotalizaCupom = [F](auto&&...) { F(); }; }},
        {"EfetuaPagamento", [&] { Ecf.EfetuaPagamento(QStringLiteral("01"), 1); }, &Ecf.OnErrorEfetuaPagamento,
         [&](Notifica F) { Ecf.OnDepoisEfetuaPagamento = [F](auto&&...) { F(); }; }},
        {"FechaCupom", [&] { Ecf.FechaCupom("x"); }, &Ecf.OnErrorFechaCupom,
         [&](Notifica F) { Ecf.OnDepoisFechaCupom = [F](auto&&...) { F(); }; }},
        {"CancelaCupom", [&] { Ecf.CancelaCupom(); }, &Ecf.OnErrorCancelaCupom,
         [&](Notifica F) { Ecf.OnDepoisCancelaCupom = [F](QObject*) { F(); }; }},
        {"CancelaItemVendido", [&] { Ecf.CancelaItemVendido(1); }, &Ecf.OnErrorCancelaItemVendido,
         [&](Notifica F) { Ecf.OnDepoisCancelaItemVendido = [F](int) { F(); }; }},
        {"AbreNaoFiscal", [&] { Ecf.AbreNaoFiscal(); }, &Ecf.OnErrorAbreNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisAbreNaoFiscal = [F](auto&&...) { F(); }; }},
        {"CancelaItemNaoFiscal", [&] { Ecf.CancelaItemNaoFiscal(1); }, &Ecf.OnErrorCancelaItemNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisCancelaItemNaoFiscal = [F](int) { F(); }; }},
        {"SubtotalizaNaoFiscal", [&] { Ecf.SubtotalizaNaoFiscal(); }, &Ecf.OnErrorSubtotalizaNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisSubtotalizaNaoFiscal = [F](auto&&...) { F(); }; }},
        {"EfetuaPagamentoNaoFiscal", [&] { Ecf.EfetuaPagamentoNaoFiscal(QStringLiteral("01"), 1); },
         &Ecf.OnErrorEfetuaPagamentoNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisEfetuaPagamentoNaoFiscal = [F](auto&&...) { F(); }; }},
        {"FechaNaoFiscal", [&] { Ecf.FechaNaoFiscal(); }, &Ecf.OnErrorFechaNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisFechaNaoFiscal = [F](auto&&...) { F(); }; }},
        {"CancelaNaoFiscal", [&] { Ecf.CancelaNaoFiscal(); }, &Ecf.OnErrorCancelaNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisCancelaNaoFiscal = [F](QObject*) { F(); }; }},
        {"EstornaCCD", [&] { Ecf.EstornaCCD(); }, &Ecf.OnErrorCancelaNaoFiscal,
         [&](Notifica F) { Ecf.OnDepoisCancelaNaoFiscal = [F](QObject*) { F(); }; }},
        {"Sangria", [&] { Ecf.Sangria(1); }, &Ecf.OnErrorSangria,
         [&](Notifica F) { Ecf.OnDepoisSangria = [F](auto&&...) { F(); }; }},
        {"Suprimento", [&] { Ecf.Suprimento(1); }, &Ecf.OnErrorSuprimento,
         [&](Notifica F) { Ecf.OnDepoisSuprimento = [F](auto&&...) { F(); }; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Operacao);
        // Set once per operation and valid for both rounds, so the only difference between them is
        // what the handler answers.
        G->Falha(QLatin1String(c.Operacao), 0, QStringLiteral("falhou"));
        G->UsaBase(QLatin1String(c.Operacao), false);
        for (bool trata : {false, true}) {
            int depois = 0;
            // Installed again in each round because the notification refers to that round's
            // counter.
            c.Depois([&] { ++depois; });
            *c.Erro = [trata](bool& Tratado) { Tratado = trata; };
            // With Tratado false the driver's own message must arrive unchanged; with true the
            // caller sees no error and the after event runs exactly once.
            EXPECT_EQ(MensagemErro(c.Executa), trata ? QStringLiteral("(nada)") : QStringLiteral("falhou"));
            EXPECT_EQ(depois, trata ? 1 : 0);
        }
    }
}

// Payment codes are checked against the tables before the driver is called. The accepted payments
// then show how the code, the value and the observation are normalised.
TEST_F(Cupom, PagamentoEFormasDaImpressora)
{
    struct Caso {
        std::function<void()> Executa;
        const char* Mensagem;
    };
    // Code 99 is in none of the tables. Code 02 exists but does not allow a linked coupon, and its
    // message shows the code already trimmed. The non-fiscal payment applies the same two checks,
    // and a non-fiscal item has its own table and wording.
    const Caso casos[] = {
        {[&] { Ecf.EfetuaPagamento(QStringLiteral("99"), 1); }, "Forma de Pagamento: 99 inválida"},
        {[&] { Ecf.EfetuaPagamento(QStringLiteral(" 02 "), 1, "", true); },
         "Forma de Pagamento: 02 \nnão permite Cupom Vinculado"},
        {[&] { Ecf.EfetuaPagamentoNaoFiscal(QStringLiteral("99"), 1); }, "Forma de Pagamento: 99 inválida"},
        {[&] { Ecf.EfetuaPagamentoNaoFiscal(QStringLiteral("01"), 1, "", true); },
         "Forma de Pagamento: 01 \nnão permite Cupom Vinculado"},
        {[&] { Ecf.RegistraItemNaoFiscal(QStringLiteral("99"), 1); }, "Comprovante não fiscal: 99 inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        EXPECT_EQ(MensagemErro(c.Executa), QString::fromUtf8(c.Mensagem));
    }
    // Checked once after the loop, as none of the refusals may reach the printer.
    EXPECT_TRUE(G->Chamadas().isEmpty());

    // The code trimmed, the observation without its line breaks, the value rounded half to even.
    QStringList antes;
    // BoolToStr writes true as -1, the same form the label uses, while the driver's recorded call
    // shows the word true.
    Ecf.OnAntesEfetuaPagamento = [&](const QString& Codigo, double Valor, const QByteArray& Obs, bool Vinculado) {
        antes << Codigo + u' ' + FloatToStr(Valor) + u' ' + QString::fromLatin1(Obs) + u' ' + BoolToStr(Vinculado);
    };
    // 10.125 is an exact tie and goes to 10.12. In the observation the line breaks are removed and
    // the ends trimmed, and the space before 123 is what keeps the two words apart.
    Ecf.EfetuaPagamento(QStringLiteral(" 03"), 10.125, "cheque\r\n 123  \r\n", true, 4);
    EXPECT_EQ(G->Chamadas(), QStringList("EfetuaPagamento(03, 10.12, cheque 123, true, 4)"));
    EXPECT_EQ(antes, QStringList("03 10,12 cheque 123 -1"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("EfetuaPagamento( 03 , 10,12 , cheque 123, -1, 4 )"));

    G->LimpaChamadas();
    // Only the first code is trimmed; the second reaches the driver and the label with its leading
    // space. The value 5.555 goes out as 5.56.
    Ecf.EstornaPagamento(QStringLiteral(" 01 "), QStringLiteral(" 02"), 5.555, "troca \r\n");
    EXPECT_EQ(G->Chamadas(), QStringList("EstornaPagamento(01,  02, 5.56, troca)"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("EstornaPagamento( 01,  02, 5,56 , troca )"));
}

// Follows the mirror from the subtotal to the change. The driver's readings are scripted, so the
// totals expected here come from those answers combined with the amounts passed in.
TEST_F(Cupom, EspelhoDoSubtotalEDosPagamentos)
{
    Espelho();
    G->Responde(QStringLiteral("Subtotal"), 15.1);
    // The bar in the message is a line break, sent to the driver as a line feed.
    Ecf.SubtotalizaCupom(-0.1, "Volte|sempre");
    EXPECT_EQ(G->Chamadas(), QStringList("SubtotalizaCupom(-0.1, Volte\nsempre)"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("SubtotalizaCupom( -0,1 , Volte\nsempre )"));
    // The amount to pay is the driver's subtotal with the adjustment added: 15.1 - 0.1 = 15. The
    // change is later worked out from it.
    EXPECT_DOUBLE_EQ(Ecf.MemoSubTotalPagto(), 15);
    // The group is named subtotalizanaofiscal for a fiscal coupon too; code that filters the
    // mirror by group name has to expect that.
    EXPECT_EQ(Grupos, (QStringList{
                          "subtotalizanaofiscal|<table width=100%><tr><td align=left><b>SUBTOTAL   R$</b></td>"
                          "<td align=right>15,10</td></tr></table>",
                          "subtotalizanaofiscal|<table width=100%><tr><td align=left><b>Desconto   R$</b></td>"
                          "<td align=right>-0,10</td></tr></table>",
                          "subtotalizanaofiscal|<h2><center><table width=100%><tr><td align=left>TOTAL  R$</td>"
                          "<td align=right>15,00</td></tr></table></center></h2>",
                      }));

    Grupos.clear();
    // The answer is set by hand before each payment to what had been paid until then: 0 before the
    // first, 10 before the second.
    G->Responde(QStringLiteral("TotalPago"), 0);
    Ecf.EfetuaPagamento(QStringLiteral("01"), 10);
    G->Responde(QStringLiteral("TotalPago"), 10);
    Ecf.EfetuaPagamento(QStringLiteral("03"), 10, "cheque 1");
    EXPECT_DOUBLE_EQ(Ecf.MemoTotalPago(), 20);
    // The first 10 does not cover the 15 due, so it writes just its own line and an empty
    // observation. The second brings the total to 20, and the sum and the change, 20 - 15 = 5,
    // follow it.
    EXPECT_EQ(Grupos, (QStringList{
                          "efetuapagamento|<table width=100%><tr><td align=left><b>DINHEIRO</b></td>"
                          "<td align=right>10,00</td></tr></table>",
                          "efetuapagamento|\r\n",
                          "efetuapagamento|<table width=100%><tr><td align=left><b>CHEQUE</b></td>"
                          "<td align=right>10,00</td></tr></table>",
                          "efetuapagamento|cheque 1\n",
                          "efetuapagamento|<table width=100%><tr><td align=left><b>S O M A  R$</b></td>"
                          "<td align=right>20,00</td></tr></table>",
                          "efetuapagamento|<h2><center><table width=100%><tr><td align=left>TROCO  R$</td>"
                          "<td align=right>5,00</td></tr></table></center></h2>",
                      }));
    // The subtotal and payment readings went, and the label is the operation's again.
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("EfetuaPagamento( 03 , 10 , cheque 1, 0, 0 )"));
}

// Covers the closing text: line breaks, the message kept from the subtotal, fitting to the paper,
// footer data and consumer lines, what is discarded after closing, and what the mirror receives.
TEST_F(Cupom, FechaCupom)
{
    // Line breaks; the footer message of the subtotal for an empty observation; the label.
    Ecf.FechaCupom("a|b");
    // The message is kept until the closing. The next call, with an empty observation, prints it;
    // the one after that has its own text and does not.
    Ecf.SubtotalizaCupom(0, "x\r\ny");
    Ecf.FechaCupom("");
    // A lone CR counts as a line break just like CR LF, and the text reaches the driver with a
    // single line feed at its end.
    Ecf.FechaCupom("c\rd\r\n");
    EXPECT_EQ(G->Chamadas(), (QStringList{"FechaCupom(a\nb\n, 0)", "SubtotalizaCupom(0, x\ny)", "FechaCupom(x\ny\n, 0)",
                                          "FechaCupom(c\nd\n, 0)"}));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("FechaCupom( c\nd\n )"));

    // Fitted to the columns and NumMaxLinhasRodape lines; 0 lines: not fitted.
    const QByteArray longa = "0123456789|1|2|3|4|5|6|7|8|9";
    G->SetColunas(5);
    // With 8 lines of 5 columns, 0123456789 takes two lines, 01234 and 56789, so only 1 to 6 still
    // fit and the rest is cut. With 0 the text is neither wrapped nor cut, and no line feed is
    // added at its end.
    for (int maximo : {8, 0}) {
        SCOPED_TRACE(maximo);
        G->LimpaChamadas();
        G->SetNumMaxLinhasRodape(maximo);
        Ecf.FechaCupom(longa);
        EXPECT_EQ(G->Chamadas(), QStringList(maximo ? QStringLiteral("FechaCupom(01234\n56789\n1\n2\n3\n4\n5\n6\n, 0)")
                                                    : QStringLiteral("FechaCupom(0123456789\n1\n2\n3\n4\n5\n6\n7\n8\n9, 0)")));
    }
    // Back to the wide paper, otherwise the consumer lines checked below would be wrapped and cut.
    G->SetColunas(48);
    G->SetNumMaxLinhasRodape(8);

    // A consumer not yet sent: its lines after the observation, accents in the printer's
    // code page once (not converted twice). Then message, consumer and footer data go, MD5 stays.
    QStringList depois;
    Ecf.OnDepoisFechaCupom = [&](const QByteArray& Obs, int Indice) {
        depois << DecodificaPagina(Obs, cpSistema) + u'/' + QString::number(Indice);
    };
    Ecf.IdentificaConsumidor(QStringLiteral("12345678909"), QStringLiteral("José"), QStringLiteral("Rua Á"));
    Ecf.InfoRodapeCupom()->SetMD5(QStringLiteral("ABC"));
    Ecf.InfoRodapeCupom()->Dav = QStringLiteral("77");
    // A message that must not be printed, since the closing brings its own observation, and yet
    // must be gone afterwards. The second closing, with an empty observation, would reveal it if
    // it had been kept.
    Ecf.SubtotalizaCupom(0, "guardada");
    G->LimpaChamadas();
    Ecf.FechaCupom("obs", 3);
    // The footer data comes first, MD-5 and DAV joined without a separator, then the observation,
    // then the consumer. The driver receives é and Á as 0x82 and 0xB5.
    EXPECT_EQ(G->Chamadas(),
              QStringList(QString::fromLatin1("FechaCupom(MD-5:ABCDAV77\nobs\nCPF/CNPJ consumidor: 12345678909\n"
                                              "Nome: Jos\x82\nEndereco: Rua \xB5\n, 3)")));
    // The event carries the same text in the system's code page, not the printer's, so decoding it
    // gives back the readable accents.
    EXPECT_EQ(depois, QStringList(QStringLiteral("MD-5:ABCDAV77\nobs\nCPF/CNPJ consumidor: 12345678909\n"
                                                 "Nome: José\nEndereco: Rua Á\n/3")));
    EXPECT_FALSE(Ecf.Consumidor()->Atribuido());
    EXPECT_EQ(Ecf.InfoRodapeCupom()->Dav, QString());
    EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QStringLiteral("ABC"));
    G->LimpaChamadas();
    // Shows what survives a closing: only the MD-5 line is left, while the DAV, the consumer and
    // the stored message are gone.
    Ecf.FechaCupom("");
    EXPECT_EQ(G->Chamadas(), QStringList("FechaCupom(MD-5:ABC\n, 0)"));

    // A consumer already sent, or one the driver prints itself, adds nothing; the mirror
    // shows the latter's lines.
    Espelho();
    for (bool rodapeDoDriver : {false, true}) {
        SCOPED_TRACE(rodapeDoDriver);
        G->LimpaChamadas();
        Grupos.clear();
        G->SetIdentificaConsumidorRodape(rodapeDoDriver);
        Ecf.IdentificaConsumidor(QStringLiteral("12345678909"), QStringLiteral("José"));
        // Each round leaves one reason for not adding the consumer: in the first it is already
        // sent, in the second it is not sent but the driver prints it itself.
        Ecf.Consumidor()->SetEnviado(!rodapeDoDriver);
        // The MD5 survives each closing and would otherwise head the text expected here.
        Ecf.InfoRodapeCupom()->SetMD5(QString());
        Ecf.FechaCupom("fim");
        EXPECT_EQ(G->Chamadas(), QStringList("FechaCupom(fim\n, 0)"));
        QStringList esperados;
        // The mirror copies what appears on paper, so the lines printed by the driver are added to
        // it although they are absent from the text sent. The name is shown readable, not in the
        // printer's bytes.
        if (rodapeDoDriver)
            esperados << QStringLiteral("fechacupom|CPF/CNPJ consumidor: 12345678909\nNome: José\n");
        esperados << QStringLiteral("fechacupom|fim\n\r\n");
        EXPECT_EQ(Grupos, esperados);
    }
}

// The cancellation depends on the printer's state for what it shows in the mirror, and in each of
// the three states tried it must discard the consumer, the footer data and the message waiting for
// the closing.
TEST_F(Cupom, CancelaCupomEspelho)
{
    Espelho();
    G->Responde(QStringLiteral("Subtotal"), 1234.5).Responde(QStringLiteral("NumCupom"), QStringLiteral("123"));
    const QString titulo = QStringLiteral("cancelacupom|<h2><center>*** CUPOM CANCELADO ***</center></h2>");
    struct Caso {
        TZIVoECFEstado Estado;
        QStringList Grupos;
    };
    // In estLivre the mirror identifies the cancelled coupon by number, 123 padded to 000123, and
    // by value. In estVenda it gives only the running total, and in estPagamento nothing beyond
    // the title.
    const Caso casos[] = {
        {estLivre,
         {titulo, QStringLiteral("cancelacupom|<table width=100%><tr><td align=left>COO do Cupom Cancelado:</td>"
                                 "<td align=right><b>000123</b></td></tr></table>\r\n\r\n"
                                 "<table width=100%><tr><td align=left>Valor da Operacao  R$:</td>"
                                 "<td align=right><b>1.234,50</b></td></tr></table>\r\n\r\n")}},
        {estVenda,
         {titulo, QStringLiteral("cancelacupom|<table width=100%><tr><td align=left>TOTAL R$</td>"
                                 "<td align=right><b>1.234,50</b></td></tr></table>")}},
        {estPagamento, {titulo}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(NomeEnum(c.Estado).toStdString());
        Grupos.clear();
        G->LimpaChamadas();
        G->Responde(QStringLiteral("Estado"), int(c.Estado));
        // The consumer, the DAV and the message are put in place so that the cancellation has
        // something of each kind to discard.
        Ecf.IdentificaConsumidor(QStringLiteral("12345678909"));
        Ecf.InfoRodapeCupom()->Dav = QStringLiteral("1");
        Ecf.SubtotalizaCupom(0, "mensagem");
        // The subtotal has just written its own groups to the mirror; they are removed so that
        // only those of the cancellation are compared.
        Grupos.clear();
        Ecf.CancelaCupom();
        // Only the last call is compared, because the subtotal above is recorded in the same list.
        EXPECT_EQ(G->Chamadas().last(), QStringLiteral("CancelaCupom(0)"));
        EXPECT_EQ(Grupos, c.Grupos);
        // The readings for the mirror went before; the driver's command keeps the operation's label.
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("CancelaCupom"));
        EXPECT_FALSE(Ecf.Consumidor()->Atribuido());
        EXPECT_EQ(Ecf.InfoRodapeCupom()->Dav, QString());
        G->LimpaChamadas();
        Ecf.FechaCupom("");
        EXPECT_EQ(G->Chamadas(), QStringList("FechaCupom(, 0)"));  // the message went too
    }
}

// Operations that are mostly passed straight to the driver: each row pairs the recorded call with
// the label left in the log, which need not carry the same arguments.
TEST_F(Cupom, ForwardersERotulos)
{
    struct Caso {
        std::function<void()> Executa;
        const char* Chamada;
        const char* Rotulo;
    };
    // The labels of CorrigeEstadoErro and CancelaDescontoAcrescimoSubTotal leave out the argument
    // that the driver receives. In the bus ticket the kind of journey is a name in the recorded
    // call but the number 3 in the label.
    const Caso casos[] = {
        {[&] { Ecf.TestaPodeAbrirCupom(); }, "TestaPodeAbrirCupom", "TestaPodeAbrirCupom"},
        {[&] { Ecf.LegendaInmetroProximoItem(); }, "LegendaInmetroProximoItem", "LegendaInmetroProximoItem"},
        {[&] { Ecf.CancelaImpressaoCheque(); }, "CancelaImpressaoCheque", "CancelaImpressaoCheque"},
        {[&] { Ecf.CorrigeEstadoErro(false); }, "CorrigeEstadoErro(false)", "CorrigeEstadoErro"},
        {[&] { Ecf.CancelaDescontoAcrescimoSubTotal(u'D'); }, "CancelaDescontoAcrescimoSubTotal(D)",
         "CancelaDescontoAcrescimoSubTotal"},
        {[&] {
             Ecf.AbreBilhetePassagem("Origem", "Destino", "10", "AG", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 1)), "12",
                                     "3", tbRodInterest, "SP", "RG1", "Ana", "Rua");
         },
         "AbreBilhetePassagem(Origem, Destino, 10, AG, 15/03/2024 08:05:01, 12, 3, tbRodInterest, SP, RG1, Ana, Rua)",
         "AbreBilhetePassagem( Origem, Destino, 10, AG, 15/03/2024 08:05:01, 12, 3, 3, SP, RG1, Ana, Rua )"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Chamada);
        G->LimpaChamadas();
        G->UsaBase(QStringLiteral("TestaPodeAbrirCupom"), false).UsaBase(QStringLiteral("CorrigeEstadoErro"), false);
        c.Executa();
        EXPECT_EQ(G->Chamadas(), QStringList(QLatin1String(c.Chamada)));
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray(c.Rotulo));
    }
    // The driver's answer that no coupon can be opened reaches the caller.
    G->UsaBase(QStringLiteral("TestaPodeAbrirCupom"));
    // With a sale in progress the driver's own check has to refuse. The test requires an error but
    // does not fix its text.
    G->MudaEstado(estVenda);
    EXPECT_NE(MensagemErro([&] { Ecf.TestaPodeAbrirCupom(); }), QStringLiteral("(nada)"));
}

}  // namespace

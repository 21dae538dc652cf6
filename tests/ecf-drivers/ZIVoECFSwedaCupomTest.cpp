// The Sweda driver's coupon, non-fiscal items and other documents: the commands on the
// wire for each generation.

#include "DialogosTeste.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SwedaTeste.h"

namespace {

// Fills a text with spaces to a fixed field width. A longer text is not cut, so a test must pass
// one that fits or the fields after it would shift.
QByteArray Campo(const QByteArray& Texto, int Largura) { return Texto.leftJustified(Largura, ' '); }

// The commands received, without the status polls the driver makes by itself.
QList<QByteArray> Enviados(const TSwedaFalsa& Impressora)
{
    // Only the bare "23" and "28" are dropped; other queries, such as "271" or the table reads,
    // stay in the list. Tests that count polls or want the exact traffic use Comandos() directly.
    QList<QByteArray> r;
    for (const QByteArray& c : Impressora.Comandos())
        if (c != "23" && c != "28")
            r.append(c);
    return r;
}

// The non-fiscal table: groups ("&") and items; item 05 falls under the third group.
void TabelaNaoFiscal(TSwedaFalsa& Impressora)
{
    // Each name takes 15 bytes with its sign as the first character, and the seven of them start
    // at byte 8 of the "297" answer. The six remaining queries get answers without names; c + 2
    // picks the last character of the query, so "29A" is answered with ".+T000A".
    QByteArray tabela;
    for (const char* d : {"&A", "&B", "+ITEM 01", "+ITEM 02", "&GRUPO", "-ITEM 04", "+ITEM 05"})
        tabela += Campo(d, 15);
    Impressora.Responde("297", TSwedaFalsa::Texto(".+T0007", {{8, tabela}}));
    for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+T000" + QByteArray(c + 2), {}));
}

TEST_F(ImpressoraSweda, TotalDoItemArredondadoOuTruncado)
{
    struct Caso {
        char Letra;
        const char* Versao;
        const char* Total;
    };
    // 1.5 x 2.97 is 4.455: the first printer expects it rounded to 446 cents, the second truncated
    // to 445. Quantity and unit price travel with three decimals, 0001500 and 000002970.
    for (const Caso& c : {Caso{'B', "1.0", "000000000446"}, Caso{'C', "1.2", "000000000445"}}) {
        Ativa(c.Letra, c.Versao);
        Driver().VendeItem(QStringLiteral("789"), QStringLiteral("ARROZ"), QStringLiteral("T01"), 1.5, 2.97, 0,
                           QStringLiteral("KG"), QStringLiteral("%"), QStringLiteral("D"), 0);
        EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"01" + Campo("789", 13) + "0001500" + "000002970" +
                                                           c.Total + "~" + Campo("ARROZ KG", 23) + "T01"})
            << c.Letra << c.Versao;
        // The next case activates another model on the same fixture, so the driver is closed
        // first.
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, DescricaoEstendidaEQuantidadeMaxima)
{
    Ativa('C', "1.2");
    Driver().SetDescricaoGrande(true);
    Driver().VendeItem(QStringLiteral("1"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"), QStringLiteral("F  "), 1,
                       1, 0, QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), 0);
    // The 30 letters are split at 23: "A" to "W" stay in the normal field before the tax code, and
    // the rest, with the unit added, goes into a 40-character field after it.
    EXPECT_TRUE(Impressora.Comandos().at(0).endsWith("~ABCDEFGHIJKLMNOPQRSTUVWF  " + Campo("XYZ1234 UN", 40)))
        << Impressora.Comandos().at(0).constData();

    Impressora.LimpaRecebido();
    // The quantity field has seven digits, three of them decimals, so 10000 would need an eighth.
    // The refusal comes before anything is sent, as the empty list below shows.
    EXPECT_EQ(MensagemDe([&] {
                  Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T01"), 10000, 1, 0,
                                     QString(), QStringLiteral("%"), QStringLiteral("D"), 0);
              }),
              "Quantidade deve ser inferior a 9999.");
    EXPECT_TRUE(Impressora.Comandos().isEmpty());
}

TEST_F(ImpressoraSweda, DescontoNoItemPorGeracao)
{
    struct Caso {
        char Letra;
        const char* Versao;
        const char* Comando;
    };
    // 10% of 4.49 is 0.449, sent as 45 cents. The first printer gets the percentage as text
    // besides the amount; the second gets only the amount, after zeros.
    for (const Caso& c : {Caso{'C', "1.2", "0210,00     000000000045"}, Caso{'F', "1.0", "020000000000000045"}}) {
        Ativa(c.Letra, c.Versao);
        Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T01"), 1, 4.49, 10,
                           QString(), QStringLiteral("%"), QStringLiteral("D"), 0);
        // Stops the test here if the discount was not sent, since at(1) needs two commands: the
        // sale and then its discount.
        ASSERT_EQ(Impressora.Comandos().size(), 2);
        EXPECT_EQ(Impressora.Comandos().at(1), c.Comando);
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, AcrescimoNoItemRecusadoAntesDeEnviar)
{
    Ativa('C', "1.2");
    // The expected text takes the model's name from the active driver, so it is built after Ativa.
    const QString esperado = QString::fromUtf8("ECF %1 não permite Acréscimo por Item").arg(Ecf.ModeloStr());
    EXPECT_EQ(MensagemDe([&] {
                  Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T01"), 1, 4.49, 1,
                                     QString(), QStringLiteral("$"), QStringLiteral("A"), 0);
              }),
              esperado);
    EXPECT_EQ(MensagemDe([&] {
                  Driver().DescontoAcrescimoItemAnterior(1, QStringLiteral("A"), QStringLiteral("$"), 0);
              }),
              esperado);
    // Not even the sale may go out: the surcharge is refused before the item is registered, or the
    // item would stay on the coupon without it.
    EXPECT_TRUE(Impressora.Comandos().isEmpty());
}

TEST_F(ImpressoraSweda, DescontoNoItemAnteriorPercentualOuValor)
{
    Ativa('F', "1.0");
    Driver().AbreCupom();
    // A percentage needs the total of the last item. The coupon is open but nothing was sold yet,
    // so the driver has no base for the calculation and raises an error.
    EXPECT_EQ(MensagemDe([&] {
                  Driver().DescontoAcrescimoItemAnterior(10, QStringLiteral("D"), QStringLiteral("%"), 0);
              }),
              "Desconto percentual sem item");
    Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T01"), 1, 4.49, 0, QString(),
                       QStringLiteral("%"), QStringLiteral("D"), 0);
    Impressora.LimpaRecebido();
    // 10% of the 4.49 just sold gives 45 cents, while 1.5 as a value goes straight out as 150.
    Driver().DescontoAcrescimoItemAnterior(10, QStringLiteral("D"), QStringLiteral("%"), 1);
    Driver().DescontoAcrescimoItemAnterior(1.5, QStringLiteral("D"), QStringLiteral("$"), 1);
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"020000000000000045", "020000000000000150"}));
}

TEST_F(ImpressoraSweda, SubtotalPorGeracao)
{
    struct Caso {
        char Letra;
        const char* Versao;
        double Valor;
        QList<QByteArray> Comandos;
    };
    // A negative value is a discount, command "03", and a positive one a surcharge, command "11",
    // both in cents without the sign. A zero sends neither. The "10" that follows is missing for
    // version 0.9, and the layout of "03" changes between 1.0 and 1.1.
    const Caso casos[] = {
        {'B', "0.9", -1.5, {"03        R$000000000150"}},
        {'B', "0.9", 2, {"1153000000000000200   N"}},
        {'B', "1.1", -1.5, {"030000000000000150S", "10"}},
        {'B', "1.0", -1.5, {"03        R$000000000150S", "10"}},
        {'F', "1.0", 2, {"1151000000000000200", "10"}},
        {'F', "1.0", 0, {"10"}},
    };
    for (const Caso& c : casos) {
        Ativa(c.Letra, c.Versao);
        Driver().SubtotalizaCupom(c.Valor, QByteArray());
        EXPECT_EQ(Impressora.Comandos(), c.Comandos) << c.Letra << c.Versao << c.Valor;
        // Subtotalling alone must not count as a payment.
        EXPECT_DOUBLE_EQ(Driver().TotalPago(), 0);
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, SegundoVinculadoSoDaGeracaoDEmDiante)
{
    struct Caso {
        char Letra;
        bool Recusa;
    };
    for (const Caso& c : {Caso{'B', true}, Caso{'F', false}}) {
        Ativa(c.Letra, c.Letra == 'B' ? "1.2" : "1.0");
        // The status describes a coupon of 10.00, given in cents at byte 36, so two payments of 5
        // cover it exactly.
        Impressora.Responde("28", TSwedaFalsa::Texto(".+0000000", {{10, "P"}, {36, "000000001000"}, {60, "!"},
                                                                   {112, "000000000000"}}, 140));
        Driver().SubtotalizaCupom(0, QByteArray());
        Driver().EfetuaPagamento(QStringLiteral("01"), 5, QByteArray(), true, 0);
        // Drops the first payment, which both models accept, so that the checks below see only the
        // second.
        Impressora.LimpaRecebido();
        const QString erro =
            MensagemDe([&] { Driver().EfetuaPagamento(QStringLiteral("02"), 5, "Obs", true, 0); });
        if (c.Recusa) {
            EXPECT_TRUE(erro.contains(QStringLiteral("aceita apenas 1 Compr.NAO Fiscal Viculado por Cupom."))) << erro.toStdString();
            EXPECT_TRUE(Enviados(Impressora).isEmpty());
        } else {
            EXPECT_EQ(erro, "<nada>");
            EXPECT_EQ(Enviados(Impressora), QList<QByteArray>{"1002000000000500{Obs"});
        }
        // The refused payment must not be added: 5 stays 5, while the accepted one brings the
        // total to 10.
        EXPECT_DOUBLE_EQ(Driver().TotalPago(), c.Recusa ? 5 : 10);
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, FechaCupomComOitoLinhasDeObservacao)
{
    Ativa('C', "1.2");
    QByteArray obs;
    // Ten lines go in but only the first eight may come out; the rest are dropped without an
    // error. Each is sent as "0" and 40 characters.
    for (int i = 1; i <= 10; ++i)
        obs += "LINHA " + QByteArray::number(i) + "\r\n";
    Driver().FechaCupom(obs, 0);
    QByteArray rodape;
    for (int i = 1; i <= 8; ++i)
        rodape += "0" + Campo("LINHA " + QByteArray::number(i), 40);
    // Stops the test if nothing was sent, because at(0) on an empty list is not allowed.
    ASSERT_FALSE(Enviados(Impressora).isEmpty());
    EXPECT_EQ(Enviados(Impressora).at(0), "12NN" + rodape);
}

TEST_F(ImpressoraSweda, CancelamentoRecuperadoPagaFechaECancela)
{
    Ativa('C', "1.2");
    // Only the first "05" is refused. The driver then takes the total from byte 36 of the status,
    // 1234 cents, pays it with form 01, closes the coupon and repeats the cancellation, which now
    // succeeds.
    Impressora.Enfileira("05", {".-0001CUPOM EM PAGAMENTO}"});
    Impressora.Responde("28", TSwedaFalsa::Texto(".+0000000", {{36, "000000001234"}, {60, "!"}}, 140));
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaCupom(0); }), "<nada>");
    EXPECT_EQ(Enviados(Impressora), (QList<QByteArray>{"05", "1001000000001234", "12NN", "05"}));

    // The recovery failing too: the printer's error is raised.
    Impressora.LimpaRecebido();
    // Both cancellations are refused with different texts, so the message shows which one is
    // raised: the second.
    Impressora.Enfileira("05", {".-0001CUPOM EM PAGAMENTO}", ".-0001NAO CANCELA}"});
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaCupom(0); }),
              QStringLiteral("Erro retornado pela Impressora: ") + Ecf.ModeloStr() + "\r\n\r\nNAO CANCELA");
}

TEST_F(ImpressoraSweda, ItemNaoFiscalAbreOGrupo)
{
    Ativa('C', "1.2");
    // The answers must be set before the driver loads the table, and the list is cleared
    // afterwards so that the table queries do not count.
    TabelaNaoFiscal(Impressora);
    Driver().CarregaComprovantesNaoFiscais();
    Impressora.LimpaRecebido();
    Driver().RegistraItemNaoFiscal(QStringLiteral("05"), 12.5, QByteArray());
    // "&GRUPO" is the third "&" entry, so "1903" opens it first. The item then carries its code,
    // 1250 cents and an empty 40-character text.
    EXPECT_EQ(Enviados(Impressora), (QList<QByteArray>{"1903", "0705000000001250" + QByteArray(40, ' ')}));

    Impressora.LimpaRecebido();
    // The status now shows a non-fiscal document already open, so the second item goes out without
    // opening the group again.
    Impressora.Responde("28", TSwedaFalsa::Texto(".+0000000", {{10, "AN.FISCAL"}, {60, "!"}, {124, "000000001250"}},
                                                 140));
    Driver().RegistraItemNaoFiscal(QStringLiteral("05"), 1, QByteArray());
    EXPECT_EQ(Enviados(Impressora), (QList<QByteArray>{"0705000000000100" + QByteArray(40, ' ')}));
}

TEST_F(ImpressoraSweda, NaoFiscalCompletoIgnoraSubtotalEPagamentoECancelaNoItemOuNoFechamento)
{
    const QByteArray item = "0705000000001000" + QByteArray(40, ' '), pagamento = "1001000000001000",
                     fecha = "12N0" + Campo("OBS", 40);
    struct Caso {
        QByteArray Falha;  // the command the printer refuses (empty: none)
        bool Erro;         // the refusal reaches the caller
        QList<QByteArray> Comandos;
    };
    // A refused item or closing is followed by "05" and reaches the caller, while a refused
    // subtotal or payment is passed over and the sequence goes on. The payment case needs the full
    // command as its key: "10" alone would be used up by the subtotal, which is sent first.
    const Caso casos[] = {
        {"", false, {"1903", item, "10", pagamento, fecha}},
        {"07", true, {"1903", item, "05"}},
        {"10", false, {"1903", item, "10", pagamento, fecha}},  // the subtotal
        {pagamento, false, {"1903", item, "10", pagamento, fecha}},
        {"12", true, {"1903", item, "10", pagamento, fecha, "05"}},
    };
    Ativa('C', "1.1");  // swdB
    Impressora.Responde("295", TSwedaFalsa::Texto(".+T0005", {{36, Campo("DINHEIRO", 15)}, {81, "S"}}));
    Impressora.Responde("296", TSwedaFalsa::Texto(".+T0006", {}));
    TabelaNaoFiscal(Impressora);
    // Both tables are loaded once, before the loop, so that their queries do not appear among the
    // commands of a case.
    Driver().CarregaComprovantesNaoFiscais();
    Driver().CarregaFormasPagamento();
    for (const Caso& c : casos) {
        Impressora.LimpaRecebido();
        if (!c.Falha.isEmpty())
            Impressora.Enfileira(c.Falha, {".-0001RECUSADO}"});
        // The caller gets the text of the refused command, even though a cancellation is sent
        // after it.
        EXPECT_EQ(MensagemDe([&] { Ecf.NaoFiscalCompleto("05", 10, "01", "OBS"); }),
                  c.Erro ? "Erro retornado pela Impressora: " + Ecf.ModeloStr() + "\r\n\r\nRECUSADO"
                         : QStringLiteral("<nada>"))
            << c.Falha.constData();
        EXPECT_EQ(Enviados(Impressora), c.Comandos) << c.Falha.constData();
    }
}

TEST_F(ImpressoraSweda, RelatoriosVinculadosELeituras)
{
    Ativa('C', "1.2");  // swdC
    Driver().AbreRelatorioGerencial(0);
    Driver().ReducaoZ(QDateTime());
    Driver().PulaLinhas(12);
    Driver().AbreCupomVinculado(QStringLiteral("123"), QStringLiteral("02"), QString(), 10);
    // A null date gives "14N", without a date. The 12 lines asked for are cut to 9, hence "0899",
    // and coupon 123 is filled with zeros to six digits before the payment form.
    EXPECT_EQ(Enviados(Impressora), (QList<QByteArray>{"13S", "14N", "0899", "1900012302"}));
    EXPECT_EQ(MensagemDe([&] { Driver().AbreRelatorioGerencial(3); }),
              QString::fromUtf8("Relatório Gerencial: 3 não foi cadastrado."));
    Ecf.Desativar();

    Ativa('F', "1.0");  // swdD
    Driver().AbreCupomVinculado(QStringLiteral("123"), QStringLiteral("02"), QString(), 10);
    // This generation expects two more fields after the form: 20 spaces and "01".
    EXPECT_EQ(Enviados(Impressora), QList<QByteArray>{"1900012302" + QByteArray(20, ' ') + "01"});
    Ecf.Desativar();

    Ativa('B', "0.9");  // swdA: the end of printing shows in the counter of "271"
    Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{14, "0042"}, {125, "B"}}));
    Driver().ReducaoZ(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // With a valid date the reduction carries day, month and two-digit year: 15/03/2024 becomes
    // 150324.
    EXPECT_EQ(Enviados(Impressora).at(0), "14150324");
    EXPECT_EQ(Enviados(Impressora).at(1), "271");  // the poll
}

TEST_F(ImpressoraSweda, RelatorioGerencialPelaDescricao)
{
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    Ativa('H', "1.0");
    // The blank second name still takes up its 15 bytes and its number, which makes "TROCAS"
    // report 3 and not 2.
    Impressora.Responde("29M", TSwedaFalsa::Texto(".+T000M", {{8, Campo("GERAL", 15) + Campo("", 15) +
                                                                        Campo("TROCAS", 15)}}));
    for (const char* c : {"29N", "29O", "29P"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+T000" + QByteArray(c + 2), {}));
    Driver().AbreRelatorioGerencial(3);
    // The report is opened by its name, not its number. Only the last command is checked because
    // the table queries come before it.
    EXPECT_EQ(Enviados(Impressora).last(), "13S" + Campo("TROCAS", 15));
}

TEST_F(ImpressoraSweda, FechaRelatorioPeloDocumentoAberto)
{
    struct Caso {
        char Letra;
        const char* Versao;
        QByteArray Documento;
        QList<QByteArray> Comandos;
    };
    // The leading "A" or "C" tells an open document from a closed one, and a closed one sends
    // nothing. An open X reading ends with "08", other documents with "12N" or "12NN"; the 'F'
    // printer gets a "12" before it for a non-fiscal document.
    const Caso casos[] = {
        {'C', "1.2", "AN.FISCAL", {"12NN"}},
        {'F', "1.0", "AN.FISCAL", {"12", "12N"}},
        {'H', "1.0", "AVENDAS  08", {"12N"}},
        {'C', "1.2", "ALEIT. X ", {"08"}},
        {'C', "1.2", "CN.FISCAL", {}},
    };
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    for (const Caso& c : casos) {
        Ativa(c.Letra, c.Versao);
        // Queued after Ativa so that the activation cannot use up this single answer, which
        // FechaRelatorio needs.
        Impressora.Enfileira("28", {TSwedaFalsa::Texto(".+0000000", {{10, c.Documento}, {60, "!"}}, 140)});
        Driver().FechaRelatorio();
        EXPECT_EQ(Enviados(Impressora), c.Comandos) << c.Documento.constData();
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, DuasViasDoVinculadoNaGeracaoA)
{
    Ativa('B', "0.9");  // swdA: the end of printing shows in the counter of "271"
    Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{14, "0042"}, {125, "B"}}));
    Driver().AbreCupomVinculado(QStringLiteral("123"), QStringLiteral("02"), QString(), 10);
    Impressora.LimpaRecebido();
    // The clock is set back right before the call under test, so that waits from activating and
    // opening do not enter the measured time.
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    Driver().ImprimirViasCupomVinculado({QStringLiteral("LINHA A"), QStringLiteral("LINHA B")}, 2);
    const QByteArray a = "080" + Campo("LINHA A", 40), b = "080" + Campo("LINHA B", 40);
    QList<QByteArray> semStatus;
    int fechamentos = 0;
    // Enviados() would drop the "28" that is counted here, one status query for each closing. The
    // "271" polls are left out because their number is not part of the check.
    for (const QByteArray& c : Impressora.Comandos()) {
        if (c == "28")
            ++fechamentos;
        else if (c != "271")
            semStatus.append(c);
    }
    // The second copy is a new document: after the paper feed the same coupon and form are opened
    // again, and both lines are repeated.
    EXPECT_EQ(semStatus, (QList<QByteArray>{a, b, "089D7", "1900012302", a, b}));
    EXPECT_EQ(fechamentos, 2);
    EXPECT_GE(RelogioTeste().TempoDormido(), 5000);  // one pause between the two closings
    EXPECT_LT(RelogioTeste().TempoDormido(), 10000);
}

TEST_F(ImpressoraSweda, ViasDoRelatorioGerencialLinhaALinha)
{
    struct Caso {
        char Letra;
        const char* Versao;
        bool Pausa;  // the pause between copies
    };
    // The feed between the copies differs by model, and so does the wait: only the second printer
    // gets the pause of at least five seconds.
    for (const Caso& c : {Caso{'B', "0.9", false}, Caso{'C', "1.2", true}}) {
        Ativa(c.Letra, c.Versao);
        Impressora.Responde("271", TSwedaFalsa::Texto(".+C0001", {{14, "0042"}, {125, QByteArray(1, c.Letra)}}));
        RelogioTeste().Ajusta(TRelogioTeste::Inicio());
        Driver().ImprimirViasRelatorioGerencial({QStringLiteral("LINHA A"), QStringLiteral("LINHA B")}, 2, 1);
        const QByteArray a = "080" + Campo("LINHA A", 40), b = "080" + Campo("LINHA B", 40),
                         avanco = "080" + Campo("", 40);
        // Here both copies go into the same report: a feed and three blank lines separate them,
        // nothing is reopened, and a single "28" ends the list.
        EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{a, b, c.Letra == 'B' ? "089D7" : "0897", avanco, avanco,
                                                            avanco, a, b, "28"}))
            << c.Letra;
        if (c.Pausa)
            EXPECT_GE(RelogioTeste().TempoDormido(), 5000) << c.Letra;
        else
            EXPECT_LT(RelogioTeste().TempoDormido(), 5000) << c.Letra;
        Ecf.Desativar();
    }
}

TEST_F(ImpressoraSweda, ChequeDuasVezesNaGeracaoBEEsperaARetirada)
{
    Ativa('C', "1.1");  // swdB
    const QByteArray presente = ".+P000}", retirado = ".+P010}";
    // One answer for each poll of the cheque slot: the cheque is in place for three polls and gone
    // at the fourth, which ends the wait for its removal.
    Impressora.Enfileira("23", {presente, presente, presente, retirado});
    Driver().ImprimeCheque(QStringLiteral("341"), 150.75, QStringLiteral("FULANO"), QStringLiteral("SAO PAULO"),
                           QDateTime(QDate(2024, 3, 15), QTime()), QStringLiteral("OBS"));
    // The amount is in cents, 150.75 as 000000015075, and the date has a four-digit year. Payee,
    // town and currency names go ahead in one "44", which is not repeated with the second "24".
    const QByteArray cheque = "24341000000015075 " + Campo("OBS", 120) + "415032024";
    EXPECT_EQ(Enviados(Impressora), (QList<QByteArray>{"44" + Campo("FULANO", 80) + Campo("SAO PAULO", 30) +
                                                           Campo("Real", 20) + Campo("Reais", 20),
                                                       cheque, cheque}));
    EXPECT_TRUE(Driver().Retentar() == false);  // the fixture's setting, restored

    // A cheque left in place: the operator is asked, and Cancel ends the wait.
    Impressora.Responde("23", presente);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrCancel, QStringLiteral("Favor remover o cheque e pressionar OK"));
    Driver().ImprimeCheque(QStringLiteral("x"), 1, QString(), QString(), QDateTime(QDate(2024, 3, 15), QTime()),
                           QString());
    // No pending dialog means that the question was really asked.
    EXPECT_EQ(dialogos.Pendentes(), 0);

    // With the slot empty from the start, the driver refuses before printing.
    Impressora.Responde("23", retirado);
    EXPECT_EQ(MensagemDe([&] {
                  Driver().ImprimeCheque(QStringLiteral("1"), 1, QString(), QString(), QDateTime(), QString());
              }),
              QString::fromUtf8("Cheque não está posicionado"));
}

TEST_F(ImpressoraSweda, GavetaHorarioCorteCMC7EIdentificacao)
{
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    Ativa('H', "1.0");  // ST100
    Impressora.Responde("492", ".{<12345678<0123456789>123456789012:}");
    Driver().AbreGaveta();
    Driver().MudaHorarioVerao(true);
    Driver().CortaPapel(false);
    // The reading comes back without the ".{" in front and the closing "}" of the answer.
    EXPECT_EQ(Driver().LeituraCMC7(), "<12345678<0123456789>123456789012:");
    Driver().IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ABC"));
    // The identification sends its second argument first: "ABC" and then "PDV 1.0", 42 characters
    // each.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"21", "36S", "087", "492", "57" + Campo("ABC", 42) +
                                                                                   Campo("PDV 1.0", 42)}));
    Ecf.Desativar();

    // Other letters open the drawer with "42"; a refusal is swallowed.
    Ativa('F', "1.0");
    Impressora.Responde("42", ".-0001SEM GAVETA}");
    EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), "<nada>");
    // This model returns an empty reading without asking the printer, which is why "42" is the
    // only command in the list below.
    EXPECT_EQ(Driver().LeituraCMC7(), "");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"42"});
}

}  // namespace


// Readings, management reports and linked vouchers through the component: report text in
// blocks and the retry of a refused block, the events and mirror groups of each
// operation, the Redução Z that closed the day while failing, the text forms of the tags
// and the operations that go straight to the driver.
#include "Ambiente.h"
#include "RelatorioTeste.h"

#include "Formatacao.h"
#include "Relogio.h"

#include <typeinfo>

namespace {

using Relatorios = RelatorioFixture;

// Has no break after l7. With a limit of 3, the seven lines split as 3, 3 and 1 in a report, and
// as 1, 3 and 3 in a voucher.
const QByteArray SeteLinhas = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7";

// Builds the entry the recording driver keeps for one report text. The index is fixed at 0, so a
// call compared through this helper has to reach the driver with index 0.
QString Linha(const QString& Texto) { return QStringLiteral("LinhaRelatorioGerencial(") + Texto + QStringLiteral(", 0)"); }
QString Vinculado(const QString& Texto) { return QStringLiteral("LinhaCupomVinculado(") + Texto + u')'; }

// Compares the exact pieces that reach the driver. With a limit above zero, a report block holds
// up to that many lines and its CRLFs become plain line feeds, while a voucher sends its first
// line alone and keeps CRLF. In both, the last line gains the break it lacked. With a limit of 0
// the text goes out in a single call, untouched.
TEST_F(Relatorios, TextoEmBlocosDeMaxLinhasBuffer)
{
    // These lengths put column 48 inside a tag: 46 letters plus "</" end at 48, and so do 47
    // letters plus "<". The tag is then finished on the same line and the break comes after it.
    const QString x46(46, u'x'), x47(47, u'x');
    struct Caso {
        const char* Nome;
        bool Vinculado;
        int MaxLinhasBuffer;
        QByteArray Texto;
        QStringList Chamadas;
    };
    // In the rule case, "a" and the 48 signs of the rule make 49 characters, so 47 signs stay
    // beside the letter and one wraps. The two resulting lines are under the limit of 3 and travel
    // as one block.
    const Caso casos[] = {
        {"relatorio em 3, 3 e 1", false, 3, SeteLinhas,
         {Linha("l1\nl2\nl3\n"), Linha("l4\nl5\nl6\n"), Linha("l7\n")}},
        {"relatorio sem buffer", false, 0, SeteLinhas, {Linha(QString::fromLatin1(SeteLinhas))}},
        {"vinculado em 1, 3 e 3", true, 3, SeteLinhas,
         {Vinculado("l1\r\n"), Vinculado("l2\r\nl3\r\nl4\r\n"), Vinculado("l5\r\nl6\r\nl7\r\n")}},
        {"vinculado em 1, 2 e 2", true, 2, "a\r\nb\r\nc\r\nd\r\ne",
         {Vinculado("a\r\n"), Vinculado("b\r\nc\r\n"), Vinculado("d\r\ne\r\n")}},
        {"vinculado sem buffer", true, 0, SeteLinhas, {Vinculado(QString::fromLatin1(SeteLinhas))}},
        // Tags decoded before the text is wrapped at Colunas (48).
        {"regua de 48 e uma letra", false, 3, "a</linha_dupla>", {Linha(u'a' + QString(47, u'=') + "\n=\n")}},
        // A cut right after "</" or "<" moves on so that the tag stays whole.
        {"corte depois de </", false, 3, (x46 + "</b>yy").toLatin1(), {Linha(x46 + "</b>\nyy\n")}},
        {"corte depois de <", false, 3, (x47 + "<b>z").toLatin1(), {Linha(x47 + "<b>\nz\n")}},
    };
    // The cases share one component and one recorder, so the recorded calls are cleared and the
    // limit is set again before each text is sent.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        Ecf.SetMaxLinhasBuffer(c.MaxLinhasBuffer);
        if (c.Vinculado)
            Ecf.LinhaCupomVinculado(c.Texto);
        else
            Ecf.LinhaRelatorioGerencial(c.Texto, 0);
        EXPECT_EQ(G->Chamadas(), c.Chamadas);
    }
}

// Checks the log label that belongs to each driver call, and that the mirror gets one group per
// component call however many blocks were sent.
TEST_F(Relatorios, CadaBlocoComSeuRotuloEOEspelhoComOTextoDado)
{
    QStringList rotulos;
    // The label is read from inside the driver's call. Each block sets its own, so reading it
    // after the component returns would show just the last one.
    G->Ao(QStringLiteral("LinhaRelatorioGerencial"), [&] { rotulos << QString::fromLatin1(Ecf.ComandoLOG()); });
    G->Ao(QStringLiteral("LinhaCupomVinculado"), [&] { rotulos << QString::fromLatin1(Ecf.ComandoLOG()); });
    Espelho();
    // With a limit of 2, the three report lines become blocks of 2 and 1, and the two voucher
    // lines become 1 and 1.
    Ecf.SetMaxLinhasBuffer(2);
    Ecf.LinhaRelatorioGerencial("a\r\n<n>b</n>\r\nc", 3);
    Ecf.LinhaCupomVinculado("d\r\ne");
    // The buffered label shows the block as sent: the n tags around b are already gone, and the
    // report's index 3 follows the text.
    EXPECT_EQ(rotulos, (QStringList{"LinhaRelatorioGerencial( \"a\nb\n\", 3 )", "LinhaRelatorioGerencial( \"c\n\", 3 )",
                                    "LinhaCupomVinculado( d\r\n )", "LinhaCupomVinculado( e\r\n )"}));
    // The mirror gets the text as given, tags kept.
    EXPECT_EQ(Grupos, (QStringList{"linharelatoriogerencial|a\n<n>b</n>\nc\n", "linhacupomvinculado|d\ne\n"}));

    rotulos.clear();
    // Without a buffer the text is not split, and the label carries it with its tags still in
    // place.
    Ecf.SetMaxLinhasBuffer(0);
    Ecf.LinhaRelatorioGerencial("<n>x</n>", 1);
    Ecf.LinhaCupomVinculado("<n>y</n>");
    EXPECT_EQ(rotulos, (QStringList{"LinhaRelatorioGerencial( \"<n>x</n>\", 1 )", "LinhaCupomVinculado( <n>y</n> )"}));
}

// The retry of a refused block: the state read with TimeOut at least 5 s, TimeOut back afterwards.
TEST_F(Relatorios, BlocoRecusadoComAImpressoraLivreReabreOUltimoRelatorio)
{
    // The first value lies under the floor of 5 and is raised to it for the reading; the second
    // lies above and stays at 9.
    struct Caso {
        int TimeOut;
        int TimeOutNaLeitura;
    };
    for (const Caso c : {Caso{2, 5}, Caso{9, 9}}) {
        SCOPED_TRACE(c.TimeOut);
        G->LimpaChamadas();
        Ecf.SetTimeOut(c.TimeOut);
        Ecf.SetMaxLinhasBuffer(3);
        QList<int> timeOuts;
        QList<int> reaberturas;
        Ecf.OnAntesAbreRelatorioGerencial = [&](int Indice) { reaberturas << Indice; };
        Ecf.AbreRelatorioGerencial(4);
        Ecf.AbreRelatorioGerencial(6);  // the last one opened is the one reopened
        // The 1 makes just the first call fail, so the block sent after the reopening is accepted.
        // A 0 in this place makes the failure last for every call.
        G->Falha(QStringLiteral("LinhaRelatorioGerencial"), 1, QStringLiteral("Tempo esgotado"));
        // A free printer in the middle of a report means that the report is no longer open, which
        // is the condition for opening it again and repeating the block.
        G->Responde(QStringLiteral("Estado"), int(estLivre));
        // Records the TimeOut in force while the state is being read. After the call it is back at
        // the caller's value and the raise could no longer be seen.
        G->Ao(QStringLiteral("Estado"), [&] { timeOuts << Ecf.TimeOut(); });

        Ecf.LinhaRelatorioGerencial(SeteLinhas, 0);

        // The refused call is recorded too, so the first block appears twice, with the reopening
        // between. The block is repeated whole, and the following ones continue from l4 without
        // repeating anything.
        EXPECT_EQ(G->Chamadas(), (QStringList{"AbreRelatorioGerencial(4)", "AbreRelatorioGerencial(6)",
                                              Linha("l1\nl2\nl3\n"), "AbreRelatorioGerencial(6)",
                                              Linha("l1\nl2\nl3\n"), Linha("l4\nl5\nl6\n"), Linha("l7\n")}));
        // The list has a single entry, so the state is read once for the refusal and not again for
        // the blocks that follow.
        EXPECT_EQ(timeOuts, QList<int>{c.TimeOutNaLeitura});
        EXPECT_EQ(reaberturas, (QList<int>{4, 6, 6}));  // with its events
        EXPECT_EQ(Ecf.TimeOut(), c.TimeOut);
        G->LimpaChamadas();  // also the call counts the scripted failure looks at
    }
}

// When the printer is not known to be free, the block is neither repeated nor the report reopened,
// since the report may still be open and lines could come out twice. The caller gets an error
// instead.
TEST_F(Relatorios, BlocoRecusadoSemAImpressoraLivre)
{
    Ecf.SetTimeOut(2);
    Ecf.SetMaxLinhasBuffer(3);
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
    };
    const Caso casos[] = {
        // Still in the report.
        {"em relatorio", [&] { G->Responde(QStringLiteral("Estado"), int(estRelatorio)); }},
        // A state that cannot be read counts as not free.
        {"estado ilegivel",
         [&] {
             // The state is scripted as free and its reading as failing. If the failure were
             // ignored, the free answer would lead to a retry, so this case shows that the failure
             // decides.
             G->Responde(QStringLiteral("Estado"), int(estLivre));
             G->Falha(QStringLiteral("Estado"), 0, QStringLiteral("sem resposta"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        c.Prepara();
        // The refusal is raised as a derived class on purpose. The handler below catches by base
        // reference, which would accept either, so typeid is what shows that the error was raised
        // anew as the plain base class with the same message.
        G->Falha<EZIVoECFSemPapel>(QStringLiteral("LinhaRelatorioGerencial"), 1, QStringLiteral("Pouco papel"));
        try {
            Ecf.LinhaRelatorioGerencial(SeteLinhas, 0);
            ADD_FAILURE() << "no error";
        } catch (const EZIVoECFErro& e) {
            // EZIVoECFErro with the refusal's message.
            EXPECT_EQ(typeid(e), typeid(EZIVoECFErro));
            EXPECT_EQ(e.Message(), QStringLiteral("Pouco papel"));
        }
        // One recorded call: no reopening, no second attempt, and the blocks from l4 on are never
        // sent.
        EXPECT_EQ(G->Chamadas(), QStringList{Linha("l1\nl2\nl3\n")});
        // The TimeOut raised for reading the state has to be put back when the operation ends in
        // an error as well.
        EXPECT_EQ(Ecf.TimeOut(), 2);
    }
}

// There is one retry at most. If it is refused too, that second error reaches the caller with its
// own class, unlike the refusal with the printer not free, which arrives as the plain base class.
TEST_F(Relatorios, SegundaRecusaPassaComoVeio)
{
    Ecf.SetTimeOut(2);
    Ecf.SetMaxLinhasBuffer(3);
    G->Responde(QStringLiteral("Estado"), int(estLivre));
    // With 0 both the block and its retry fail, although the printer reports itself free.
    G->Falha<EZIVoECFTimeOut>(QStringLiteral("LinhaRelatorioGerencial"), 0, QStringLiteral("Sem resposta"));
    try {
        Ecf.LinhaRelatorioGerencial(SeteLinhas, 0);
        ADD_FAILURE() << "no error";
    } catch (const EZIVoECFTimeOut& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sem resposta"));
    }
    // Two calls: the refused block and its single retry.
    EXPECT_EQ(G->Contagem(QStringLiteral("LinhaRelatorioGerencial")), 2);
    EXPECT_EQ(Ecf.TimeOut(), 2);
    // Without buffering there is no retry.
    G->LimpaChamadas();
    // The scripted failure still applies here. A limit of 0 takes the path without blocks, so the
    // first refusal goes straight to the caller after one call.
    Ecf.SetMaxLinhasBuffer(0);
    EXPECT_EQ(MensagemErro([&] { Ecf.LinhaRelatorioGerencial(SeteLinhas, 0); }), QStringLiteral("Sem resposta"));
    EXPECT_EQ(G->Chamadas().size(), 1);
}

// The events of the operations with their arguments, the error events (a handled error
// lets the mirror and the after event run) and the mirror's groups.
TEST_F(Relatorios, EventosEEspelhoDasAberturas)
{
    QStringList eventos;
    // Makes a handler that adds its name to the list, followed by "!" when the sender is null. The
    // expected lists have no "!", so they also check that each of these events is given a sender.
    auto evento = [&](const QString& Nome) { return [&eventos, Nome](QObject* S) { eventos << Nome + (S ? "" : "!"); }; };
    Ecf.OnAntesLeituraX = evento(QStringLiteral("antesLX"));
    Ecf.OnDepoisLeituraX = evento(QStringLiteral("depoisLX"));
    Ecf.OnAntesAbreRelatorioGerencial = [&](int I) { eventos << QStringLiteral("antesRG %1").arg(I); };
    Ecf.OnDepoisAbreRelatorioGerencial = [&](int I) { eventos << QStringLiteral("depoisRG %1").arg(I); };
    Ecf.OnAntesAbreCupomVinculado = evento(QStringLiteral("antesCV"));
    Ecf.OnDepoisAbreCupomVinculado = evento(QStringLiteral("depoisCV"));
    Ecf.OnAntesFechaRelatorio = evento(QStringLiteral("antesFR"));
    Ecf.OnDepoisFechaRelatorio = evento(QStringLiteral("depoisFR"));
    QStringList rotulos;
    for (const char* op : {"LeituraX", "AbreRelatorioGerencial", "AbreCupomVinculado", "FechaRelatorio"})
        G->Ao(QLatin1String(op), [&] { rotulos << QString::fromLatin1(Ecf.ComandoLOG()); });
    Espelho();

    Ecf.LeituraX();
    Ecf.AbreRelatorioGerencial(2);
    // The codes lose their outer blanks and the values are rounded to cents before they reach the
    // driver: 10.125 falls exactly between two cents and goes to the even one, 10.12. In the next
    // call 1.005 becomes 1.
    Ecf.AbreCupomVinculado(QStringLiteral("123"), QStringLiteral(" 01 "), 10.125);
    Ecf.AbreCupomVinculado(QStringLiteral("124"), QStringLiteral(" 02"), QStringLiteral(" 03 "), 1.005);
    Ecf.FechaRelatorio();

    // The shorter form of AbreCupomVinculado hands the driver an empty third value, which is why
    // two commas meet in the first voucher's entry.
    EXPECT_EQ(G->Chamadas(), (QStringList{"LeituraX", "AbreRelatorioGerencial(2)", "AbreCupomVinculado(123, 01, , 10.12)",
                                          "AbreCupomVinculado(124, 02, 03, 1)", "FechaRelatorio"}));
    // The labels already show the trimmed codes and the rounded value, with a decimal comma where
    // the recorder writes a point. The one of AbreRelatorioGerencial does not show its index.
    EXPECT_EQ(rotulos, (QStringList{"LeituraX", "AbreRelatorioGerencial", "AbreCupomVinculado( 123 , 01 , 10,12 )",
                                    "AbreCupomVinculado( 124 , 02 , 03 , 1 )", "FechaRelatorio"}));
    // The second AbreCupomVinculado has no events.
    EXPECT_EQ(eventos, (QStringList{"antesLX", "depoisLX", "antesRG 2", "depoisRG 2", "antesCV", "depoisCV", "antesFR",
                                    "depoisFR"}));
    // Four groups for five operations: FechaRelatorio adds none here.
    EXPECT_EQ(Grupos, (QStringList{"leiturax|<h2><center>LEITURA X</center></h2>",
                                   "abrerelatoriogerencial|<h2><center>RELATORIO GERENCIAL</center></h2>",
                                   "abrecupomvinculado|<h2><center>CUPOM VINCULADO</center></h2>",
                                   "abrecupomvinculado|<h2><center>CUPOM VINCULADO</center></h2>"}));

    // Errors: without a handler the error reaches the caller and nothing after the driver runs.
    for (const char* op : {"LeituraX", "AbreRelatorioGerencial", "AbreCupomVinculado", "FechaRelatorio"})
        G->Falha(QLatin1String(op), 0, QStringLiteral("Recusado"));
    // Kept in an array because the same four operations run twice, first with no error handlers
    // and then with handlers that take the error. The failures are scripted with 0, so they last
    // through both rounds.
    const std::function<void()> operacoes[] = {
        [&] { Ecf.LeituraX(); },
        [&] { Ecf.AbreRelatorioGerencial(5); },
        [&] { Ecf.AbreCupomVinculado(QStringLiteral("1"), QStringLiteral("01"), 1); },
        [&] { Ecf.FechaRelatorio(); },
    };
    eventos.clear();
    Grupos.clear();
    for (const auto& operacao : operacoes)
        EXPECT_EQ(MensagemErro(operacao), QStringLiteral("Recusado"));
    // Only the before events ran. The after events and the mirror both come later than the
    // driver's call, so an error that nobody takes skips them.
    EXPECT_EQ(eventos, (QStringList{"antesLX", "antesRG 5", "antesCV", "antesFR"}));
    EXPECT_TRUE(Grupos.isEmpty());

    // A handler that takes the error: the operation goes on.
    eventos.clear();
    // Setting Tratado to true is what lets the operation continue. The flag is passed by
    // reference, and leaving it false would send the error on to the caller.
    auto trata = [&](const QString& Nome) {
        return [&eventos, Nome](bool& Tratado) {
            eventos << Nome;
            Tratado = true;
        };
    };
    Ecf.OnErrorLeituraX = trata(QStringLiteral("erroLX"));
    Ecf.OnErrorAbreRelatorioGerencial = [&](bool& Tratado, int Indice) {
        eventos << QStringLiteral("erroRG %1").arg(Indice);
        Tratado = true;
    };
    Ecf.OnErrorAbreCupomVinculado = trata(QStringLiteral("erroCV"));
    Ecf.OnErrorFechaRelatorio = trata(QStringLiteral("erroFR"));
    for (const auto& operacao : operacoes)
        operacao();
    EXPECT_EQ(eventos, (QStringList{"antesLX", "erroLX", "depoisLX", "antesRG 5", "erroRG 5", "depoisRG 5", "antesCV",
                                    "erroCV", "depoisCV", "antesFR", "erroFR", "depoisFR"}));
    // The same three openings as before. The handled failures do not keep their groups out of the
    // mirror, and FechaRelatorio again adds none.
    EXPECT_EQ(Grupos.size(), 3);
}

// The state before closing is read only for the mirror.
TEST_F(Relatorios, FechaRelatorioLeOEstadoSoParaOEspelho)
{
    EstadoSegueRelatorio();
    G->MudaEstado(estRelatorio);
    Ecf.FechaRelatorio();
    // With the mirror off, nobody needs the state, so closing costs no extra exchange with the
    // printer.
    EXPECT_EQ(G->Contagem(QStringLiteral("Estado")), 0);

    Espelho();
    G->MudaEstado(estRelatorio);
    Ecf.FechaRelatorio();
    // The count runs over the whole test. As the first closing left it at 0, both readings belong
    // to the second one.
    EXPECT_EQ(G->Contagem(QStringLiteral("Estado")), 2);  // before and after
}

// The Redução Z: a state that changed means the day was closed, whatever the driver said.
TEST_F(Relatorios, ReducaoZComOEstadoAntesEDepois)
{
    // Falha, Trata and MudaEstado script the driver and the handler; Espelho and Depois are what
    // is expected. In the table, the mirror gets its group exactly where the state changed, and
    // the after event is missing exactly where an error was not taken.
    struct Caso {
        const char* Nome;
        bool Falha;
        bool Trata;
        bool MudaEstado;
        bool Espelho;
        bool Depois;
    };
    const Caso casos[] = {
        {"falha depois de reduzir", true, false, true, true, false},
        {"falha sem reduzir", true, false, false, false, false},
        {"falha tratada", true, true, true, true, true},
        {"reduziu", false, false, true, true, true},
        {"nada mudou", false, false, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Each case has its own component, so no state, handler or scripted failure passes to the
        // next. The registration is declared first because the driver has to be registered when
        // SetModelo creates it; it is also destroyed last.
        RegistroRelatorio registro;
        TZIVoECF ecf;
        ecf.SetModelo(ecfTeste);
        auto* g = dynamic_cast<TGravadorRelatorio*>(ecf.ECF());
        ASSERT_NE(g, nullptr);
        g->MudaEstado(estRequerZ);
        QString rotulo;
        // Runs inside the driver's ReducaoZ, ahead of the scripted failure. This is how the first
        // case closes the day and still ends in an error.
        g->Ao(QStringLiteral("ReducaoZ"), [&] {
            rotulo = QString::fromLatin1(ecf.ComandoLOG());
            if (c.MudaEstado)
                g->MudaEstado(estLivre);
        });
        if (c.Falha)
            g->Falha(QStringLiteral("ReducaoZ"), 0, QStringLiteral("Erro na Redução Z"));
        QStringList grupos, eventos;
        ecf.MemoParams().clear();
        ecf.OnBobinaAdicionaLinhas = [](const QString&, const QString&) {};
        ecf.OnMemoGrupo = [&](const QString& Linhas, const QString& Operacao) { grupos << Operacao + u'|' + Linhas; };
        ecf.OnAntesReducaoZ = [&](QObject*) { eventos << QStringLiteral("antes"); };
        ecf.OnDepoisReducaoZ = [&](QObject*) { eventos << QStringLiteral("depois"); };
        if (c.Trata)
            ecf.OnErrorReducaoZ = [&](bool& Tratado) { Tratado = true; };

        // The expected texts hold a fixed instant, 15/03/2024 10:00:00, so this test depends on
        // Agora() answering the test clock and not the real one.
        const QString erro = MensagemErro([&] { ecf.ReducaoZ(Agora()); });

        // "(nada)" is the answer of MensagemErro when the operation throws nothing.
        EXPECT_EQ(erro, c.Falha && !c.Trata ? QStringLiteral("Erro na Redução Z") : QStringLiteral("(nada)"));
        EXPECT_EQ(g->Chamadas(), QStringList{QStringLiteral("ReducaoZ(15/03/2024 10:00:00)")});
        EXPECT_EQ(rotulo, QStringLiteral("ReducaoZ( 15/03/2024 10:00:00 )"));
        // In the first case the caller gets the error and the mirror still receives the group,
        // because the state went from estRequerZ to estLivre.
        EXPECT_EQ(grupos, c.Espelho ? QStringList{QStringLiteral("reducaoz|<h2><center>REDUCAO Z</center></h2>")}
                                    : QStringList());
        EXPECT_EQ(eventos, c.Depois ? (QStringList{"antes", "depois"}) : QStringList{QStringLiteral("antes")});
    }
}

// Tags the driver has no codes for keep a text form, also with IgnorarTagsFormatacao.
TEST(TextoDosRelatorios, FormasDeTextoDasTags)
{
    TZIVoECF ecf;  // the base driver, 48 columns
    const QByteArray abc("abc");
    struct Caso {
        const char* Texto;
        QByteArray Esperado;
    };
    // The alignment tags fill the line to 48 columns: three letters leave 45 blanks, and centring
    // puts 22 on the left and the odd one on the right, 23. Text that is too long is cut, here
    // from 49 digits to 48. A bar code tag with no code leaves its digits as text.
    const Caso casos[] = {
        {"</linha_simples>", QByteArray(48, '-')},
        {"</LINHA_DUPLA>", QByteArray(48, '=')},
        {"</pular_linhas>", QByteArray(7, '\n')},
        {"<ce>abc</ce>", QByteArray(22, ' ') + abc + QByteArray(23, ' ')},
        {"<ad>abc</ad>", QByteArray(45, ' ') + abc},
        {"<ae>abc</ae>", abc + QByteArray(45, ' ')},
        {"<ce>1234567890123456789012345678901234567890123456789</ce>", "123456789012345678901234567890123456789012345678"},
        {"<ad><n>abc</n></ad>", QByteArray(45, ' ') + abc},
        {"<n>abc</n><ean13>789</ean13>", "abc789"},
    };
    // The results are the same with either setting, so the one table serves both.
    for (const bool ignorar : {false, true}) {
        ecf.SetIgnorarTagsFormatacao(ignorar);
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.Texto) + (ignorar ? " ignorando" : ""));
            EXPECT_EQ(ecf.DecodificarTagsFormatacao(c.Texto, false), c.Esperado);
        }
    }
    // LinhasEntreCupons blank lines, rules and alignment at the driver's Colunas.
    ecf.SetLinhasEntreCupons(2);
    EXPECT_EQ(ecf.DecodificarTagsFormatacao("</pular_linhas>", false), QByteArray("\n\n"));
    RegistroRelatorio registro;
    // From here on the columns come from the recording driver, which this call creates thanks to
    // the registration just above it. Changing the model replaces the base driver used so far.
    ecf.SetModelo(ecfTeste);
    dynamic_cast<TGravadorRelatorio&>(*ecf.ECF()).SetColunas(40);
    // Two letters in 40 columns leave 19 blanks on each side. The rule follows directly, with no
    // line break added between them.
    EXPECT_EQ(ecf.DecodificarTagsFormatacao("<ce>ab</ce></linha_simples>", false),
              QByteArray(19, ' ') + "ab" + QByteArray(19, ' ') + QByteArray(40, '-'));
    // The code page first: the centred text counts the printer's bytes.
    ecf.SetPaginaDeCodigo(850);
    // In page 850 the word takes 4 bytes, leaving 36 blanks of the 40 columns. Counted in UTF-8 it
    // would take 6 bytes and the line would come out two blanks short.
    EXPECT_EQ(ecf.DecodificarTagsFormatacao(CodificaPagina(QStringLiteral("<ad>AÇÃO</ad>"), cpSistema), true),
              QByteArray(36, ' ') + "A\x80\xC7O");
}

// The operations that go straight to the driver: their labels and what the driver gets.
TEST_F(Relatorios, OperacoesDiretasComSeusRotulos)
{
    QString resposta;
    QStringList linhas;
    // Operacao must be the exact name the recorder uses, because the hook that captures the label
    // is attached by it. An empty Chamada skips the check of the recorded call.
    struct Caso {
        QString Operacao;  // as the driver records it
        std::function<void()> Executa;
        QString Rotulo;
        QString Chamada;  // empty: a reading, not recorded
    };
    // The labels are compared literally, including the blank at the end of the PulaLinhas one. A
    // boolean appears there as -1 for true or 0 for false, while the recorder writes the word.
    const Caso casos[] = {
        {"PulaLinhas", [&] { Ecf.PulaLinhas(3); }, "PulaLinhas( 3 ) ", "PulaLinhas(3)"},
        {"CortaPapel", [&] { Ecf.CortaPapel(true); }, "CortaPapel", "CortaPapel(true)"},
        {"AbreGaveta", [&] { Ecf.AbreGaveta(); }, "AbreGaveta", "AbreGaveta"},
        {"ChequePronto", [&] { Ecf.ChequePronto(); }, "ChequePronto", ""},
        {"GavetaAberta", [&] { Ecf.GavetaAberta(); }, "GavetaAberta", ""},
        {"ImpactoAgulhas", [&] { Ecf.ImpactoAgulhas(2); }, "ImpactoAgulhas( 2 )", "ImpactoAgulhas(2)"},
        {"ImprimeCheque",
         [&] {
             // The value is rounded to 10.12, and the note loses its line break and its trailing
             // blanks, becoming "ab". The label shows the date alone, but the driver gets the time
             // as well.
             Ecf.ImprimeCheque(QStringLiteral("001"), 10.125, QStringLiteral("José"), QStringLiteral("Itu"),
                               QDateTime(QDate(2024, 3, 15), QTime(9, 30)), QStringLiteral("a\r\nb  "));
         },
         "ImprimeCheque( 001 , 10,12 , José , Itu , 15/03/2024 , ab )",
         "ImprimeCheque(001, 10.12, José, Itu, 15/03/2024 09:30:00, ab)"},
        {"LeituraCMC7", [&] { Ecf.LeituraCMC7(); }, "LeituraCMC7", "LeituraCMC7"},
        {"LeituraXSerial", [&] { Ecf.LeituraXSerial(linhas); }, "LeituraXSerial( Linhas )", "LeituraXSerial"},
        {"MudaHorarioVerao", [&] { Ecf.MudaHorarioVerao(); }, "MudaHorarioVerao", "MudaHorarioVerao"},
        {"MudaHorarioVerao", [&] { Ecf.MudaHorarioVerao(true); }, "MudaHorarioVerao( -1 )", "MudaHorarioVerao(true)"},
        {"MudaArredondamento", [&] { Ecf.MudaArredondamento(false); }, "MudaArredondamento( 0 )",
         "MudaArredondamento(false)"},
        {"PreparaTEF", [&] { Ecf.PreparaTEF(); }, "PreparaTEF", "PreparaTEF"},
        {"SegundaViaVinculado", [&] { Ecf.SegundaViaVinculado(); }, "SegundaViaVinculado()", "SegundaViaVinculado"},
        {"ReimpressaoVinculado", [&] { Ecf.ReimpressaoVinculado(); }, "ReimpressaoVinculado()", "ReimpressaoVinculado"},
        {"ProgramarBitmapPromocional", [&] { Ecf.ProgramarBitmapPromocional(2, "C:\\logo.bmp", alCentro); },
         "ProgramarBitmapPromocional(2,C:\\logo.bmp,Centro)", "ProgramarBitmapPromocional(2, C:\\logo.bmp, alCentro)"},
        {"ProgramarBitmapPromocional", [&] { Ecf.ProgramarBitmapPromocional(1, "x.bmp", alDireita); },
         "ProgramarBitmapPromocional(1,x.bmp,Direita)", "ProgramarBitmapPromocional(1, x.bmp, alDireita)"},
        {"RetornaInfoECF", [&] { Ecf.RetornaInfoECF(QStringLiteral("12")); }, "RetornaInfoECF(12)", "RetornaInfoECF(12)"},
        {"DecodificaTexto", [&] { Ecf.DecodificaTexto(u'1', QStringLiteral("x"), resposta); }, "DecodificaTexto",
         "DecodificaTexto(1, x)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo.toStdString());
        G->LimpaChamadas();
        QString rotulo;
        // The label holds bytes in the system's code page, so it is decoded before the comparison.
        // Otherwise the accent in José would not match.
        G->Ao(c.Operacao, [&] { rotulo = DecodificaPagina(Ecf.ComandoLOG(), cpSistema); });
        c.Executa();
        EXPECT_EQ(rotulo, c.Rotulo);
        if (!c.Chamada.isEmpty()) {
            // value(0) gives an empty text when nothing was recorded, so a missing call shows up
            // as a failed comparison instead of an access outside the list.
            EXPECT_EQ(G->Chamadas().value(0), c.Chamada);
        }
        // The hook refers to rotulo, which ends with this turn of the loop. It has to be removed
        // before a later case can call the same operation, as MudaHorarioVerao does twice.
        G->Ao(c.Operacao, nullptr);
    }
}

// Raw commands on the test printer: the label in the log, the printer's reply back.
TEST_F(ImpressoraInterna, EnviaComandoDoComponenteComSeuRotulo)
{
    // The scripted replies are framed by the bytes 02 and 03 and start with "OK|". The component
    // gives back just what follows that prefix, so the first reply yields "abc".
    Porta.Quando("\x02X\x03", "\x02OK|abc\x03").Quando("\x02Y\x03", "\x02OK|d\x03");
    EXPECT_EQ(Ecf.EnviaComando("X"), QByteArray("abc"));
    EXPECT_EQ(Ecf.EnviaComando("Y", 7), QByteArray("d"));
    const QString log = TextoDoArquivo(Log);
    // The line end is part of the text searched for, so a label with anything after the closing
    // bracket would not match. The second argument appears only when the caller gives it.
    EXPECT_TRUE(log.contains(QStringLiteral(" EnviaComando( X )\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" EnviaComando( Y, 7 )\r\n"))) << log.toStdString();
}

TEST_F(Relatorios, GavetaComSinalInvertido)
{
    for (const bool invertido : {false, true})
        for (const bool aberta : {false, true}) {
            // All four combinations are tried. The result is the exclusive or of the two: with the
            // signal inverted, a driver that answers true means a closed drawer.
            G->Responde(QStringLiteral("GavetaAberta"), aberta);
            Ecf.SetGavetaSinalInvertido(invertido);
            EXPECT_EQ(Ecf.GavetaAberta(), aberta != invertido) << invertido << aberta;
        }
}

TEST_F(Relatorios, PulaLinhasNoEspelho)
{
    Espelho();
    Ecf.PulaLinhas(2);
    Ecf.PulaLinhas(0);  // the driver's LinhasEntreCupons; nothing in the mirror
    // One group for two calls: the first leaves a CRLF for each of its two lines, the second
    // leaves nothing.
    EXPECT_EQ(Grupos, QStringList{QStringLiteral("pulalinhas|\r\n\r\n")});
}

// The serial X reading converted from the printer's code page, into a list and a file.
TEST_F(Relatorios, LeituraXSerialEmListaEArquivo)
{
    Ecf.SetPaginaDeCodigo(850);
    // Each character of the scripted line stands for one printer byte. In page 850 the byte 80 is
    // Ç and C7 is Ã, so the text reads AÇÃO once converted.
    G->Responde(QStringLiteral("LeituraXSerial"),
                QStringList{QStringLiteral("LEITURA X"), QString::fromLatin1("A\x80\xC7O"), QString()});
    // The old entry shows that the reading replaces the contents of the list and does not add to
    // them.
    QStringList linhas{QStringLiteral("velha")};
    Ecf.LeituraXSerial(linhas);
    EXPECT_EQ(linhas, (QStringList{"LEITURA X", "AÇÃO", ""}));

    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/LeituraX.txt");
    // Removes what an earlier run may have left, so that the bytes compared below can only come
    // from this call.
    TesteAmbiente::Apaga(arquivo);
    Ecf.LeituraXSerial(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in the system's code page, where C7 is Ç and C3 is Ã. The same byte C7
    // meant Ã in the printer's page, so a text written without conversion would not match. Every
    // line ends in CRLF, the empty last one too.
    EXPECT_EQ(f.readAll(), QByteArray("LEITURA X\r\nA\xC7\xC3O\r\n\r\n"));

    // A folder that does not exist is not created: the call fails with a message that carries the
    // full path.
    const QString semPasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/nao-existe/LeituraX.txt");
    EXPECT_EQ(MensagemErro([&] { Ecf.LeituraXSerial(semPasta); }),
              QStringLiteral("Não foi possível gravar o arquivo ") + semPasta);
}

// The whole report and voucher in copies go through the driver base with the values normalised.
TEST_F(Relatorios, RelatorioEVinculadoEmVias)
{
    Ecf.SetExibeMensagem(false);
    Ecf.SetPausaRelatorio(0);
    Ecf.CupomVinculado(QStringLiteral("123"), QStringLiteral(" 02 "), 10.125, {QStringLiteral("Via do cliente")}, 1);
    Ecf.CupomVinculado(QStringLiteral("124"), QStringLiteral("03"), QStringLiteral("04"), 1, {QStringLiteral("x")}, 1);
    Ecf.RelatorioGerencial({QStringLiteral("Fechamento")}, 1, 7);
    // The report closes whatever may be open before it starts, hence the two FechaRelatorio in a
    // row; the vouchers do not. It is opened with index 7, yet its text is sent with index 0.
    EXPECT_EQ(G->Chamadas(),
              (QStringList{"AbreCupomVinculado(123, 02, , 10.12)", Vinculado("Via do cliente"), "FechaRelatorio",
                           "AbreCupomVinculado(124, 03, 04, 1)", Vinculado("x"), "FechaRelatorio", "FechaRelatorio",
                           "AbreRelatorioGerencial(7)", Linha("Fechamento"), "FechaRelatorio"}));
}

}  // namespace

// The driver base: creation, defaults, "not implemented" operations and the base algorithms.
#include "DialogosTeste.h"
#include "DispositivoFalso.h"
#include "ECFGravador.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns an action's outcome into text, so a table can hold the expected message and the case
// without an error alike: "(nada)" means that nothing was thrown. An exception outside the
// EZIVoECFErro family is not caught here and fails the calling test.
QString Mensagem(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const EZIVoECFErro& e) {
        return e.Message();
    }
    return QStringLiteral("(nada)");
}

// A component other than TZIVoECF that owns drivers, as the virtual printer does.
class DonoVirtual : public QObject, public IZIVoECFVirtual {
public:
    // Null until a test links a component; changing it after a driver exists shows whether the
    // driver looks its component up again.
    TZIVoECF* Ligado = nullptr;
    TZIVoECF* ECF() const override { return Ligado; }
};

// The owner decides what a driver gets: a TZIVoECF lends its device, an IZIVoECFVirtual gives
// none, and another object or null makes the constructor throw.
TEST(DriverBase, CriacaoPeloComponente)
{
    QObject outro;
    EXPECT_EQ(Mensagem([&] { TZIVoECFClass d(&outro); }), QStringLiteral("Essa Classe deve ser instanciada por TZIVoECF"));
    EXPECT_EQ(Mensagem([&] { TZIVoECFClass d(nullptr); }), QStringLiteral("Essa Classe deve ser instanciada por TZIVoECF"));

    TZIVoECF ecf;
    TZIVoDevice& dev = *ecf.Device();
    EXPECT_EQ(dev.Porta(), QStringLiteral("COM1"));
    // These settings, all different from those expected after the construction below, make the
    // reset visible. The time-out of 9 is set for the opposite reason: it has to survive.
    dev.SetBaud(115200);
    dev.SetData(7);
    dev.SetParity(parPar);
    dev.SetStop(sb2);
    dev.SetHandShake(hsRTS_CTS);
    dev.SetHardFlow(true);
    dev.SetTimeOut(9);
    // Constructing a driver has a side effect on the component's shared device: speed, data bits,
    // parity, stop bits and flow control go back to 9600, 8, none, 1 and none. A model that needs
    // other values has to set them after the base constructor has run.
    TZIVoECFClass d(&ecf);
    EXPECT_EQ(d.Device(), &dev);
    EXPECT_EQ(dev.Baud(), 9600);
    EXPECT_EQ(dev.Data(), 8);
    EXPECT_EQ(dev.Parity(), parNenhuma);
    EXPECT_EQ(dev.Stop(), sb1);
    EXPECT_EQ(dev.HandShake(), hsNenhum);
    EXPECT_FALSE(dev.HardFlow());
    EXPECT_EQ(dev.TimeOut(), 9);
    EXPECT_EQ(d.TimeOut(), 9);
    EXPECT_EQ(ObterComponenteECF(&d), &ecf);

    DonoVirtual dono;
    // Without a device the driver still has to answer: the time-out reads as 0 and EmLinha reports
    // true, so code written for a real port does not stop on a virtual printer.
    TZIVoECFClass v(&dono);
    EXPECT_EQ(v.Device(), nullptr);
    EXPECT_EQ(v.TimeOut(), 0);
    EXPECT_TRUE(v.EmLinha(1));
    EXPECT_EQ(ObterComponenteECF(&v), nullptr);
    // The component is asked of the owner at the time of the call, not kept from the construction,
    // so a link made later is found by the same driver.
    dono.Ligado = &ecf;
    EXPECT_EQ(ObterComponenteECF(&v), &ecf);
    EXPECT_EQ(ObterComponenteECF(nullptr), nullptr);
}

// What a caller relies on of a fresh driver: inactive and not started, the counters a
// log or file name takes, the clock's time, the texts shown to the operator.
TEST(DriverBase, ValoresIniciais)
{
    // No model is chosen, yet ECF() already returns a driver: the plain base class, which names
    // itself "Não Definido".
    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    EXPECT_EQ(d.ModeloStr(), QStringLiteral("Não Definido"));
    EXPECT_EQ(d.Estado(), estNaoInicializada);
    EXPECT_FALSE(d.Ativo());
    EXPECT_TRUE(d.Retentar());
    EXPECT_EQ(d.MsgAguarde(), QStringLiteral("Aguardando a resposta da Impressora: %d segundos"));
    EXPECT_EQ(d.MsgTrabalhando(), QStringLiteral("Impressora está trabalhando"));
    EXPECT_EQ(d.MsgRelatorio(), QStringLiteral("Imprimindo %s  %dª Via "));
    EXPECT_EQ(d.MsgPausaRelatorio(), QStringLiteral("Destaque a %dª via, <ENTER> proxima, %d seg."));
    EXPECT_EQ(d.NumECF(), QStringLiteral("001"));
    EXPECT_EQ(d.NumCRO(), QStringLiteral("001"));
    EXPECT_EQ(d.NumCRZ(), QStringLiteral("00000"));
    EXPECT_EQ(d.DataHora(), TRelogioTeste::Inicio());
    EXPECT_FALSE(d.DataHoraUltimaReducaoZ().isValid());
    EXPECT_EQ(d.TipoUltimoDocumento(), docNenhum);
    // With no code page set the accents are dropped, so each character of this text is sent as one
    // ASCII byte.
    EXPECT_EQ(d.CodificarPaginaDeCodigoECF(QStringLiteral("Ação")), QByteArray("Acao"));

    struct Caso {
        const char* Escrito;
        const char* Lido;
    };
    // The path is trimmed first and then ends in exactly one backslash, unless nothing is left: "
    // C:\DLL " becomes "C:\DLL\", "x\" stays as it is, and two spaces give an empty path rather
    // than a lone "\", which would mean the root.
    for (const Caso& k : {Caso{"", ""}, Caso{"  ", ""}, Caso{" C:\\DLL ", "C:\\DLL\\"}, Caso{"x\\", "x\\"}}) {
        d.SetPathDLL(QString::fromLatin1(k.Escrito));
        EXPECT_EQ(d.PathDLL(), QString::fromLatin1(k.Lido)) << k.Escrito;
    }
}

// The base raises for what a model does not provide, and the message names the operation at which
// the chain of calls ended. That can differ from the one called, as several base methods are built
// upon others.
TEST(DriverBase, OperacoesNaoImplementadas)
{
    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    QStringList linhas;
    QByteArray descricao("X");
    QString resposta;
    struct Caso {
        const char* Nome;
        std::function<void()> Acao;
    };
    // Nome is the operation that raises, Acao the call that leads to it. NumReducoesZRestantes,
    // for example, ends at LeituraXSerial because it searches the lines of that reading, and
    // PulaLinhas ends at LinhaRelatorioGerencial because it prints its line feeds as report text.
    const Caso casos[] = {
        {"AbreCupom", [&] { d.AbreCupom(); }},
        {"VendeItem", [&] { d.VendeItem("1", "A", "18", 1, 1, 0, "UN", "%", "D", -1); }},
        {"CancelaCupom", [&] { d.CancelaCupom(0); }},
        {"CancelaCupom", [&] { d.CancelaNaoFiscal(); }},       // the base cancels through the coupon
        {"SubtotalizaCupom", [&] { d.SubtotalizaNaoFiscal(0, ""); }},
        {"EfetuaPagamento", [&] { d.EfetuaPagamentoNaoFiscal("01", 1, "", false); }},
        {"FechaCupom", [&] { d.FechaNaoFiscal("", 0); }},
        {"LeituraX", [&] { d.LeituraX(); }},
        {"LeituraXSerial", [&] { d.NumReducoesZRestantes(); }},
        {"LeituraMemoriaFiscalSerial", [&] { d.DataHoraSB(); }},
        {"ReducaoZ", [&] { d.ReducaoZ(QDateTime()); }},
        {"FechaRelatorio", [&] { d.FechaRelatorio(); }},
        {"LinhaRelatorioGerencial", [&] { d.PulaLinhas(1); }},
        {"ReimpressãoVinculado", [&] { d.ReimpressaoVinculado(); }},
        {"MudaHorarioVerao", [&] { d.MudaHorarioVerao(); }},
        {"MudaHorarioVerao(EHorarioVerao: Boolean)", [&] { d.MudaHorarioVerao(true); }},
        {"ProgramaRelatóriosGerenciais", [&] { d.ProgramaRelatorioGerencial(descricao, ""); }},
        {"ProgramaFormaPagamento", [&] { d.ProgramaFormaPagamento(descricao, true, ""); }},
        {"LerTotaisAliquota", [&] { d.LerTotaisAliquota(); }},
        {"ArquivoMFD_DLL", [&] { d.PafMF_GerarCAT52(QDateTime(QDate(2024, 3, 15), QTime()), QDateTime(), "", "1"); }},
        {"IdentificaPAF", [&] { d.IdentificaPAF("PDV", "ABC"); }},
        {"DecodificaTexto", [&] { d.DecodificaTexto(u'1', "", resposta); }},
        {"DadosUltimaReducaoZ", [&] { d.DadosUltimaReducaoZ(); }},
        {"EnviaComando_ECF", [&] { d.EnviaComando_ECF("x"); }},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(Mensagem(k.Acao), QStringLiteral("Procedure: %1 \r\n não implementada para a Impressora: Não Definido")
                                        .arg(QString::fromUtf8(k.Nome)));
    // Mensagem accepts the whole error family, so the exact class is checked apart: a different
    // exception would escape this handler and fail the test.
    try {
        d.AbreCupom();
        FAIL();
    } catch (const EZIVoECFCMDInvalido&) {
    }

    // The closing lines come from a setting.
    TZIVoECFClass::SetRodapeErroNaoImplementado(QStringLiteral("\r\n\r\nAjude."));
    EXPECT_EQ(Mensagem([&] { d.LeituraX(); }),
              QStringLiteral("Procedure: LeituraX \r\n não implementada para a Impressora: Não Definido\r\n\r\nAjude."));
    // The closing text is static and so shared by the drivers of the whole process; left in place,
    // it would be appended to the messages that later tests compare.
    TZIVoECFClass::SetRodapeErroNaoImplementado(QString());

    EXPECT_EQ(Mensagem([&] { d.AbreGaveta(); }), QStringLiteral("A Impressora Não Definido não manipula Gavetas"));
    EXPECT_EQ(Mensagem([&] { d.ImprimeCheque("001", 1, "", "", QDateTime(), ""); }),
              QStringLiteral("Rotina de Impressão de Cheques não implementada para Impressora Não Definido "));
    EXPECT_EQ(Mensagem([&] { d.LeituraCMC7(); }),
              QStringLiteral("Rotina de Leitura de CMC7 de Cheques não implementada para Impressora Não Definido "));
    EXPECT_EQ(Mensagem([&] { d.ImpactoAgulhas(2); }),
              QStringLiteral("A Impressora Não Definido não permite ajustar o Impacto das Agulhas"));
    QByteArray r;
    QDateTime limite;
    EXPECT_EQ(Mensagem([&] { d.VerificaFimLeitura(r, limite); }),
              QStringLiteral("Erro Function VerificaFimLeitura não implementada em Não Definido "));
    d.IdentificaOperador(QStringLiteral("Ana"));  // does nothing
    EXPECT_DOUBLE_EQ(d.TotalNaoFiscal(), 0);      // its reading is not implemented: 0
}

// Goes through the states one by one: estLivre alone lets a coupon be opened. Some states have
// their own text for the operator, the others share a general one that carries the state's name.
TEST(DriverBase, TestaPodeAbrirCupomPorEstado)
{
    TZIVoECF ecf;
    // Recording driver without a model, so that the messages carry the name "Não Definido"; its
    // state can be set directly with MudaEstado.
    TECFGravador d(&ecf, ecfNenhum);
    struct Caso {
        TZIVoECFEstado Estado;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {estNaoInicializada, "Impressora nao foi Inicializada (Ativo = false)"},
        {estDesconhecido, "Estado da impressora Não Definido  é \r\n estDesconhecido (não é Livre) "},
        {estLivre, "(nada)"},
        {estVenda, "Cupom Fiscal aberto"},
        {estPagamento, "Estado da impressora Não Definido  é \r\n estPagamento (não é Livre) "},
        {estRelatorio, "Estado da impressora Não Definido  é \r\n estRelatorio (não é Livre) "},
        {estBloqueada, "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"},
        {estRequerZ, "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender"},
        {estRequerX, "A impressora Não Definido requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder vender"},
        {estNaoFiscal, "Estado da impressora Não Definido  é \r\n estNaoFiscal (não é Livre) "},
    };
    for (const Caso& k : casos) {
        d.MudaEstado(k.Estado);
        // The inner expectation is reached only when the call returns, which is the estLivre row;
        // in the other rows the exception leaves the lambda first and its text is compared.
        EXPECT_EQ(Mensagem([&] { EXPECT_TRUE(d.TestaPodeAbrirCupom()); }), QString::fromUtf8(k.Mensagem))
            << NomeEnum(k.Estado).toStdString();
    }
    try {
        d.MudaEstado(estVenda);
        d.TestaPodeAbrirCupom();
    } catch (const EZIVoECFCMDInvalido&) {
    }
}

// The correction first calls the operation that fits the state. If the printer is still not free,
// it goes through a fixed list of closings and stops as soon as one of them frees it.
TEST(DriverBase, CorrigeEstadoErro)
{
    const QString z = QStringLiteral("ReducaoZ(15/03/2024 10:00:00)");
    // The last attempts, in their order. They are made even for estRequerZ when the caller does
    // not allow a reduction, and a row that ends with all three never reached estLivre.
    const QStringList tentativas{"FechaNaoFiscal(, 0)", "CancelaNaoFiscal", "FechaRelatorio"};
    struct Caso {
        const char* Nome;
        TZIVoECFEstado Estado;
        bool Reducao;
        std::function<void(TECFGravador&)> Roteiro;
        QStringList Esperado;  // after the first line
    };
    // Builds a script in which the named operation frees the printer. Since the correction stops
    // at estLivre, the expected list of such a row ends with that operation.
    auto livreApos = [](const char* Operacao) {
        return [Operacao](TECFGravador& g) {
            g.Ao(QString::fromLatin1(Operacao), [&g] { g.MudaEstado(estLivre); });
        };
    };
    // A reduction that fails and leaves the state alone: it is tried twice, its error is
    // swallowed, and the closings follow.
    auto zFalha = [](TECFGravador& g) { g.Falha(QStringLiteral("ReducaoZ"), 0, QStringLiteral("erro Z")); };
    const Caso casos[] = {
        {"RequerZ sem reducao", estRequerZ, false, nullptr, tentativas},
        {"RequerZ com reducao", estRequerZ, true, livreApos("ReducaoZ"), {z}},
        {"Z falha sem cupom aberto", estRequerZ, true, zFalha, QStringList{z, z} + tentativas},
        {"Z falha com cupom aberto", estRequerZ, true,
         [&](TECFGravador& g) {
             // The call is counted before this action runs, so the first reduction leaves a coupon
             // in payment and the second frees the printer. Between them the open coupon has to be
             // cancelled, which gives reduction, CancelaCupom(0), reduction.
             g.Ao(QStringLiteral("ReducaoZ"), [&g] { g.MudaEstado(g.Contagem("ReducaoZ") == 1 ? estPagamento : estLivre); });
             g.Falha(QStringLiteral("ReducaoZ"), 1, QStringLiteral("erro Z"));
         },
         {z, "CancelaCupom(0)", z}},
        {"Venda", estVenda, false, livreApos("CancelaCupom"), {"CancelaCupom(0)"}},
        {"Pagamento continua", estPagamento, false, nullptr, QStringList{"CancelaCupom(0)"} + tentativas},
        {"Relatorio", estRelatorio, false, livreApos("FechaRelatorio"), {"FechaRelatorio"}},
        {"RequerX", estRequerX, false, livreApos("LeituraX"), {"LeituraX"}},
        {"NaoFiscal", estNaoFiscal, false, livreApos("CancelaNaoFiscal"), {"CancelaNaoFiscal"}},
        {"NaoFiscal fecha na segunda tentativa", estNaoFiscal, false,
         [](TECFGravador& g) {
             // The first cancellation changes nothing, so the closings begin: FechaNaoFiscal fails
             // without stopping them, and the second CancelaNaoFiscal frees the printer.
             // FechaRelatorio is therefore missing from the expected calls.
             g.Falha(QStringLiteral("FechaNaoFiscal"), 0, QStringLiteral("erro"));
             g.Ao(QStringLiteral("CancelaNaoFiscal"), [&g] {
                 if (g.Contagem("CancelaNaoFiscal") == 2)
                     g.MudaEstado(estLivre);
             });
         },
         {"CancelaNaoFiscal", "FechaNaoFiscal(, 0)", "CancelaNaoFiscal"}},
        {"Livre", estLivre, true, nullptr, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Nome);
        // A new component and recorder for each row, as calls, scripts and state would otherwise
        // carry over to the next.
        TZIVoECF ecf;
        TECFGravador g(&ecf);
        g.MudaEstado(k.Estado);
        if (k.Roteiro)
            k.Roteiro(g);
        g.CorrigeEstadoErro(k.Reducao);
        // The recorder also notes the outer call, so that line is put before the operations the
        // row expects.
        EXPECT_EQ(g.Chamadas(), QStringList{QStringLiteral("CorrigeEstadoErro(%1)").arg(k.Reducao ? "true" : "false")} +
                                    k.Esperado);
    }

    TZIVoECF ecf;
    TECFGravador g(&ecf);
    // A blocked printer cannot be freed by an operation, so the correction raises the same text as
    // TestaPodeAbrirCupom, even with the reduction allowed.
    g.MudaEstado(estBloqueada);
    EXPECT_EQ(Mensagem([&] { g.CorrigeEstadoErro(true); }),
              QStringLiteral("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"));
    g.MudaEstado(estVenda);
    // Unlike the errors of the reduction and of the last attempts, a failure to cancel an open
    // sale reaches the caller with its own message.
    g.Falha(QStringLiteral("CancelaCupom"), 0, QStringLiteral("papel preso"));
    EXPECT_EQ(Mensagem([&] { g.CorrigeEstadoErro(false); }), QStringLiteral("papel preso"));
}

class DriverGravador : public ::testing::Test {
protected:
    // Declared before the component on purpose: the registration has to exist when the model is
    // chosen, and members are destroyed in reverse order, so the component goes first.
    TRegistroGravador registro;
    TZIVoECF ecf;
    // Borrowed from the component, which owns the driver; do not delete it.
    TECFGravador* g = nullptr;

    void SetUp() override
    {
        // The model comes first, because until then the component holds the plain base driver and
        // there is no recorder to fetch.
        ecf.SetModelo(ecfTeste);
        g = &Gravador(ecf);
        // The first field is the index passed on to the printer, the second the description that
        // Sangria and Suprimento search. The descriptions mix upper and lower case, so those
        // searches only succeed when they ignore case.
        g->Tabela(QStringLiteral("ComprovantesNaoFiscais"),
                  {QStringLiteral("03|Sangria|0||0|0|"), QStringLiteral("04|SUPRIMENTO|0||0|0|")})
            .Tabela(QStringLiteral("FormasPagamento"),
                    {QStringLiteral("01|Dinheiro|-1|0|30/12/1899 00:00:00||"),
                     QStringLiteral("02|CHEQUE PRE|-1|0|30/12/1899 00:00:00||")});
    }
};

TEST_F(DriverGravador, NaoFiscalCompletoPeloComponente)
{
    // The one amount, 10.5, is both registered as the item and paid, with no adjustment at the
    // subtotal, so the receipt closes without change or balance.
    g->NaoFiscalCompleto(QStringLiteral("03"), 10.5, QStringLiteral("01"), "obs", 2);
    // The component checks the totaliser and the payment method in the printer's tables,
    // loaded on first use.
    EXPECT_EQ(g->Chamadas(), (QStringList{"NaoFiscalCompleto(03, 10.5, 01, obs, 2)", "AbreNaoFiscal(, , )",
                                          "CarregaComprovantesNaoFiscais", "RegistraItemNaoFiscal(03, 10.5, )",
                                          "SubtotalizaNaoFiscal(0, )", "CarregaFormasPagamento",
                                          "EfetuaPagamentoNaoFiscal(01, 10.5, , false)", "FechaNaoFiscal(obs, 2)"}));

    // A failing payment cancels the receipt and raises the payment's error, also when the
    // cancellation fails.
    for (bool cancelamentoFalha : {false, true}) {
        // Clears the record but not the tables the component has loaded. The next receipt thus has
        // four entries before its payment: the outer call, opening, item and subtotal, which
        // mid(4) skips.
        g->LimpaChamadas();
        g->Falha(QStringLiteral("EfetuaPagamentoNaoFiscal"), 0, QStringLiteral("Forma recusada"));
        if (cancelamentoFalha)
            g->Falha(QStringLiteral("CancelaNaoFiscal"), 0, QStringLiteral("outra falha"));
        EXPECT_EQ(Mensagem([&] { g->NaoFiscalCompleto(QStringLiteral("03"), 1, QStringLiteral("01"), "", 0); }),
                  QStringLiteral("Forma recusada"));
        EXPECT_EQ(g->Chamadas().mid(4), (QStringList{"EfetuaPagamentoNaoFiscal(01, 1, , false)", "CancelaNaoFiscal"}));
    }

    // A failing opening is not followed by a cancellation.
    g->LimpaChamadas();
    g->Falha(QStringLiteral("AbreNaoFiscal"), 0, QStringLiteral("ocupada"));
    EXPECT_EQ(Mensagem([&] { g->NaoFiscalCompleto(QStringLiteral("03"), 1, QStringLiteral("01"), "", 0); }),
              QStringLiteral("ocupada"));
    // Just the outer call and the refused opening: no receipt was opened, so there is nothing to
    // cancel.
    EXPECT_EQ(g->Chamadas().size(), 2);
}

TEST_F(DriverGravador, SangriaESuprimento)
{
    // Both names are looked up before the receipt is opened, which is why the tables load at the
    // start and not again during it. "SANGRIA" finds index 03 and "dinheiro" index 01; the 7 stays
    // in Sangria's own record, and the receipt is closed with 0.
    g->Sangria(25, "retirada", QStringLiteral("SANGRIA"), QStringLiteral("dinheiro"), 7);
    EXPECT_EQ(g->Chamadas(),
              (QStringList{"Sangria(25, retirada, SANGRIA, dinheiro, 7)", "CarregaComprovantesNaoFiscais",
                           "CarregaFormasPagamento", "NaoFiscalCompleto(03, 25, 01, retirada, 0)",
                           "AbreNaoFiscal(, , )", "RegistraItemNaoFiscal(03, 25, )", "SubtotalizaNaoFiscal(0, )",
                           "EfetuaPagamentoNaoFiscal(01, 25, , false)", "FechaNaoFiscal(retirada, 0)"}));

    g->LimpaChamadas();
    // Suprimento runs through Sangria; only the description searched makes it a supply. The tables
    // are loaded by now, so the third entry is already the receipt, with indexes 04 and 02.
    g->Suprimento(5, "", QStringLiteral("suprimento"), QStringLiteral("Cheque Pre"), 0);
    EXPECT_EQ(g->Chamadas().mid(0, 3), (QStringList{"Suprimento(5, , suprimento, Cheque Pre, 0)",
                                                    "Sangria(5, , suprimento, Cheque Pre, 0)",
                                                    "NaoFiscalCompleto(04, 5, 02, , 0)"}));

    // Unknown kinds or methods raise before anything is printed; the searches are exact.
    struct Caso {
        const char* CNF;
        const char* FPG;
        const char* Mensagem;
    };
    // "CHEQUE" is only the beginning of "CHEQUE PRE" and "SANG" of "Sangria"; a search by prefix
    // would pick a wrong entry and print a receipt.
    for (const Caso& k : {Caso{"SANGRIA", "CHEQUE", "Não existe nenhuma Forma de Pagamento cadastrada como: \"CHEQUE\" "},
                          Caso{"SANG", "DINHEIRO", "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"SANG\" "}}) {
        g->LimpaChamadas();
        EXPECT_EQ(Mensagem([&] { g->Sangria(10, "", QString::fromUtf8(k.CNF), QString::fromUtf8(k.FPG), 0); }),
                  QString::fromUtf8(k.Mensagem));
        EXPECT_EQ(g->Chamadas().size(), 1) << g->Chamadas().join(u';').toStdString();
    }
}

TEST_F(DriverGravador, PulaLinhasECortaPapel)
{
    // The recorder would otherwise only note these two calls; here the base algorithms have to run
    // so that their line feeds appear.
    g->UsaBase(QStringLiteral("PulaLinhas")).UsaBase(QStringLiteral("CortaPapel"));
    // Zero asks for the lines between coupons: seven until it is set, then two. A number above
    // zero is taken as it is, and CortaPapel feeds three lines before the cut without going
    // through PulaLinhas.
    g->PulaLinhas(0);
    g->SetLinhasEntreCupons(2);
    g->PulaLinhas(0);
    g->PulaLinhas(1);
    g->CortaPapel(true);
    EXPECT_EQ(g->Chamadas(), (QStringList{"PulaLinhas(0)", "LinhaRelatorioGerencial(\n\n\n\n\n\n\n, 0)", "PulaLinhas(0)",
                                          "LinhaRelatorioGerencial(\n\n, 0)", "PulaLinhas(1)",
                                          "LinhaRelatorioGerencial(\n, 0)", "CortaPapel(true)",
                                          "LinhaRelatorioGerencial(\n\n\n, 0)"}));
}

TEST_F(DriverGravador, PreparaTEF)
{
    // There is often no report to close, so this failure must not prevent the three tables from
    // being read again afterwards.
    g->Falha(QStringLiteral("FechaRelatorio"), 0, QStringLiteral("nenhum relatório aberto"));
    g->PreparaTEF();
    EXPECT_EQ(g->Chamadas(), (QStringList{"PreparaTEF", "FechaRelatorio", "CarregaAliquotas", "CarregaFormasPagamento",
                                          "CarregaComprovantesNaoFiscais"}));
}

TEST_F(DriverGravador, LeiturasCompostas)
{
    // Total of the non-fiscal receipts: their totals after reading them; 0 when that fails.
    g->Tabela(QStringLiteral("ComprovantesNaoFiscais"),
              {QStringLiteral("03|SANGRIA|0||10,5|0|"), QStringLiteral("04|SUPRIMENTO|0||2,25|0|")});
    // The totals are text with a decimal comma: 10,5 + 2,25 = 12.75. Read with a decimal point
    // they would not give this sum.
    EXPECT_DOUBLE_EQ(g->TotalNaoFiscal(), 12.75);
    g->Falha(QStringLiteral("LerTotaisComprovanteNaoFiscal"), 0, QStringLiteral("erro"));
    EXPECT_DOUBLE_EQ(g->TotalNaoFiscal(), 0);

    // Z reductions left: the last line that names them, from its 30th character.
    g->Responde(QStringLiteral("LeituraXSerial"),
                QStringList{"REDUÇÕES RESTANTES:          0001", "x", "  Reduções restantes:        0.730  ", "y"});
    // The search ignores case and the later line wins over the 0001 of the first. Two spaces, 19
    // characters of label and eight spaces make 29, so the number starts at the 30th; trimming and
    // removing the dot turn "0.730  " into "0730".
    EXPECT_EQ(g->NumReducoesZRestantes(), QStringLiteral("0730"));
    g->Responde(QStringLiteral("LeituraXSerial"), QStringList{"nada"});
    EXPECT_EQ(g->NumReducoesZRestantes(), QString());

    // Basic software date: the last version line after "SOFTWARE B".
    g->Responde(QStringLiteral("NumCRZ"), QStringLiteral("0042"))
        .Responde(QStringLiteral("LeituraMemoriaFiscalSerial"),
                  QStringList{"01.00.00    09/09/2009 09:09:09", "   SOFTWARE BÁSICO:", "",
                              "01.00.00    01/02/2010 08:09:10", "   ", "  01.01.02  03/04/2012 11:12:13",
                              "TOTAL", "02.00.00    05/06/2020 10:00:00"});
    g->LimpaChamadas();
    // The 2009 line comes before the heading and is ignored. After it blank lines are skipped,
    // 01.01.02 replaces 01.00.00, and "TOTAL" ends the section, so the 2020 line does not count.
    // The date is read day first: 03/04/2012 is 3 April.
    EXPECT_EQ(g->DataHoraSB(), QDateTime(QDate(2012, 4, 3), QTime(11, 12, 13)));
    // The memory reading is limited to the current reduction, "0042" taken as the number 42 for
    // both ends, instead of going through the whole memory.
    EXPECT_EQ(g->Chamadas(), QStringList{"LeituraMemoriaFiscalSerial(42, 42, false)"});
    g->Responde(QStringLiteral("NumCRZ"), QStringLiteral("abc"))
        .Responde(QStringLiteral("LeituraMemoriaFiscalSerial"), QStringList{"SOFTWARE BASICO", "TOTAL"});
    g->LimpaChamadas();
    // A counter that is not a number falls back to reduction 1, and a section without version
    // lines gives an invalid date instead of an error.
    EXPECT_FALSE(g->DataHoraSB().isValid());
    EXPECT_EQ(g->Chamadas(), QStringList{"LeituraMemoriaFiscalSerial(1, 1, false)"});
}

TEST(DriverBase, ArquivosCAT52UmPorDia)
{
    TRegistroGravador registro(ecfBematech);
    TZIVoECF ecf;
    ecf.SetModelo(ecfBematech);
    TECFGravador& g = Gravador(ecf);
    g.Responde(QStringLiteral("NumSerie"), QStringLiteral("BE091012345"));
    const QDateTime dia(QDate(2026, 12, 13), QTime(0, 0));
    // An end before the start still produces the file of the first day. With no name given, the
    // last five characters of the serial number, 12345, go into the file name, and the missing
    // separator is added to the folder.
    g.PafMF_GerarCAT52(dia, dia.addDays(-1), QStringLiteral("/tmp/cat52"), QString());
    EXPECT_EQ(g.Chamadas().mid(1),
              QStringList{"ArquivoMFD_DLL(13/12/2026 00:00:00, 13/12/2026 00:00:00, /tmp/cat52/BE112345.DCQ, "
                          "[docTodos], finNFPTDM)"});

    g.LimpaChamadas();
    // Both ends count, so two days more make three files. The given "XY" is filled with zeros to
    // five characters, 000XY, and a folder that already ends in a separator gets no second one.
    // The extension encodes the date with letters after 9: 13, 12 and 26 give D, C and Q, and the
    // next days E and F.
    g.PafMF_GerarCAT52(dia, dia.addDays(2), QStringLiteral("cat\\"), QStringLiteral("XY"));
    EXPECT_EQ(g.Chamadas().mid(1), (QStringList{
                                       "ArquivoMFD_DLL(13/12/2026 00:00:00, 13/12/2026 00:00:00, cat\\BE1000XY.DCQ, [docTodos], finNFPTDM)",
                                       "ArquivoMFD_DLL(14/12/2026 00:00:00, 14/12/2026 00:00:00, cat\\BE1000XY.ECQ, [docTodos], finNFPTDM)",
                                       "ArquivoMFD_DLL(15/12/2026 00:00:00, 15/12/2026 00:00:00, cat\\BE1000XY.FCQ, [docTodos], finNFPTDM)",
                                   }));
}

// Activation opens the component's device and leaves the state at estDesconhecido, as the base has
// no means of asking the printer. Deactivation closes the port and returns to estNaoInicializada.
TEST(DriverBase, AtivarEDesativarAbremEFechamAPorta)
{
    SerialFalsa porta;
    TZIVoECF ecf;
    ecf.Device()->SetPorta(porta.Caminho());
    TZIVoECFClass& d = *ecf.ECF();
    // Set before activating so that its reset by the deactivation can be seen below.
    d.SetAguardaImpressao(true);
    d.Ativar();
    EXPECT_TRUE(d.Ativo());
    EXPECT_TRUE(ecf.Device()->Ativo());
    EXPECT_EQ(d.Estado(), estDesconhecido);
    d.Ativar();  // already active: nothing
    d.SetAtivo(false);
    EXPECT_FALSE(d.Ativo());
    EXPECT_FALSE(ecf.Device()->Ativo());
    EXPECT_EQ(d.Estado(), estNaoInicializada);
    EXPECT_FALSE(d.AguardaImpressao());

    // With no device there is no port to open, and activation has to succeed all the same.
    DonoVirtual dono;
    TZIVoECFClass v(&dono);
    v.Ativar();
    EXPECT_TRUE(v.Ativo());
    EXPECT_EQ(v.Estado(), estDesconhecido);
}

TEST(DriverBase, AvisosDePapel)
{
    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    int avisos = 0;
    // The handler receives the component, which the application knows, and not the driver that
    // noticed the paper.
    d.OnMsgPoucoPapel = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &ecf);
        ++avisos;
    };
    d.AvisarPoucoPapel();
    d.AvisarPoucoPapel();
    // Warnings are held back while no more than 30 seconds have passed since the last one: at
    // exactly 30 the third call is still silent, and one second later the next one is given.
    RelogioTeste().Avanca(30 * 1000);
    d.AvisarPoucoPapel();
    EXPECT_EQ(avisos, 1);
    RelogioTeste().Avanca(1000);
    d.AvisarPoucoPapel();
    EXPECT_EQ(avisos, 2);
    // A negative interval turns the warning off altogether; even an hour later nothing is shown.
    d.SetMsgPoucoPapel(-1);
    RelogioTeste().Avanca(3600 * 1000);
    d.AvisarPoucoPapel();
    EXPECT_EQ(avisos, 2);

    // Without a handler: an error box with the text.
    TZIVoECF outro;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Detectado pouco papel"))
        .Mensagem(Dialogs::mrOk, QStringLiteral("Troque a bobina"));
    // The time of the last warning belongs to the driver, so this new one warns at once, although
    // the other has warned before.
    outro.ECF()->AvisarPoucoPapel();
    RelogioTeste().Avanca(31 * 1000);
    outro.ECF()->AvisarPoucoPapel(QStringLiteral("Troque a bobina"));
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(dialogos.Mostrados().size(), 2);
    EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icErro);

    // Paper end.
    EXPECT_EQ(Mensagem([&] { d.AvisarSemPapel(); }), QStringLiteral("FIM DE PAPEL"));
    try {
        d.AvisarSemPapel();
    } catch (const EZIVoECFSemPapel&) {
    }
    // Paper end has three outcomes: an exception by default, silence with this setting, or a call
    // to the handler, which takes the place of the exception. The setting is turned off again
    // before the handler is tried, so that the two are not confused.
    d.SetIgnorarErroSemPapel(true);
    EXPECT_NO_THROW(d.AvisarSemPapel());
    d.SetIgnorarErroSemPapel(false);
    int semPapel = 0;
    d.OnErrorSemPapel = [&](QObject*) { ++semPapel; };
    EXPECT_NO_THROW(d.AvisarSemPapel());
    EXPECT_EQ(semPapel, 1);

    bool continuar = true;
    d.AvisarEstadoCheque(chqRetire, continuar);
    // The handler answers through the reference: whatever it leaves in Continuar is what the
    // caller of AvisarEstadoCheque gets back.
    d.OnChequeEstado = [](TZIVoECFCHQEstado Estado, bool& Continuar) { Continuar = Estado != chqRetire; };
    d.AvisarEstadoCheque(chqRetire, continuar);
    EXPECT_FALSE(continuar);
}

// ---- code pages, against iconv

QByteArray Iconv(const QString& Texto, const char* Pagina)
{
    // An independent converter gives the expected bytes. If it cannot be run, the result is empty
    // and the comparison fails instead of passing unnoticed.
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                      QString::fromLatin1(Pagina)});
    p.write(Texto.toUtf8());
    // iconv reads its input to the end; without this it would go on waiting, and so would
    // waitForFinished until its time-out.
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

TEST(DriverBase, PaginasDeCodigoComoIconv)
{
    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    d.SetPaginaDeCodigo(850);
    // In page 850 the text is 41 for A, 87 for ç, C6 for ã and 6F for o. With a page set the
    // accents are kept, unlike the default.
    EXPECT_EQ(d.CodificarPaginaDeCodigoECF(QStringLiteral("Ação")), QByteArray::fromHex("4187c66f"));
    EXPECT_EQ(d.DecodificarPaginaDeCodigoECF(QByteArray::fromHex("4187c66f")), QStringLiteral("Ação"));

    struct Caso {
        int Pagina;
        const char* Iconv;
        const char* Texto;  // characters of the page that Windows-1252 also has
    };
    for (const Caso& k : {Caso{437, "CP437", "Çüé âäàç êëè ñÑ ¿½ £¥"}, Caso{850, "CP850", "Ação É ç õ ÿ ©®"},
                          Caso{852, "CP852", "Ç é Á ü ß Ó ô"}, Caso{860, "CP860", "Ação Ê õ Ç Ì"},
                          Caso{1252, "CP1252", "Ação € ÿ Œ"}, Caso{28591, "ISO-8859-1", "Ação ÿ ¤"}}) {
        SCOPED_TRACE(k.Pagina);
        const QString texto = QString::fromUtf8(k.Texto);
        d.SetPaginaDeCodigo(quint16(k.Pagina));
        const QByteArray bytes = d.CodificarPaginaDeCodigoECF(texto);
        // Compared as spaced hexadecimal so that a failure shows which byte differs.
        EXPECT_EQ(bytes.toHex(' '), Iconv(texto, k.Iconv).toHex(' '));
        EXPECT_EQ(d.DecodificarPaginaDeCodigoECF(bytes), texto);
    }

    // What Windows-1252 lacks is gone before the printer's page: 437 has Ω (0xEA) but the text
    // reaches it as '?', and 0xEA from the printer reads as '?'.
    d.SetPaginaDeCodigo(437);
    EXPECT_EQ(d.CodificarPaginaDeCodigoECF(QStringLiteral("Ω")), QByteArray("?"));
    EXPECT_EQ(d.DecodificarPaginaDeCodigoECF(QByteArray("\xEA")), QStringLiteral("?"));

    // Without a page: accents removed, Windows-1252 both ways.
    d.SetPaginaDeCodigo(0);
    // 0x80 is the euro sign in Windows-1252. The removal of accents applies to sending only: the
    // bytes E7 and E3 that come from the printer are still read as ç and ã, so a text need not
    // come back as it was sent.
    EXPECT_EQ(d.CodificarPaginaDeCodigoECF(QStringLiteral("Ação €")), QByteArray("Acao \x80"));
    EXPECT_EQ(d.DecodificarPaginaDeCodigoECF(QByteArray("A\xE7\xE3o")), QStringLiteral("Ação"));
}

}  // namespace

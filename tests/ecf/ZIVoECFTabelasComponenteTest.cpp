// The printer's tables through the component: the driver's own lists, the labels of the
// command log (searches only when none is pending), descriptions converted from and to
// the printer's code page (850 here), index arguments trimmed; and on the test printer
// over a pty, the label a search leaves for the next command on the wire.
#include "ComandoTeste.h"
#include "DispositivoFalso.h"

#include <QRegularExpression>

#include <functional>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFTabelasComponenteTestCasos {

namespace {

// Frames a command or an answer as it travels on the wire, between STX and ETX.
QByteArray Quadro(const QByteArray& Corpo) { return '\x02' + Corpo + '\x03'; }
// The component keeps its label as bytes in the system's code page, not the printer's, so an
// expected label with accents has to be encoded in the same way before comparing.
QByteArray Rotulo(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

// The recording driver that also writes down the description a unit search gets, and
// whose printer keeps only the first character of a unit it programs.
class TGravadorTabelas : public TECFGravador {
public:
    using TECFGravador::TECFGravador;
    // Kept apart from Chamadas, which the search test expects to stay empty.
    QStringList Buscas;
    // Notes the argument exactly as the component passed it, before the base class searches, so
    // that blanks not trimmed on the way remain visible.
    TZIVoECFUnidadeMedida* AchaUMDDescricao(const QString& Descricao) override
    {
        Buscas << QStringLiteral("AchaUMDDescricao(%1)").arg(Descricao);
        return TECFGravador::AchaUMDDescricao(Descricao);
    }
    void ProgramaUnidadeMedida(QByteArray& Descricao) override
    {
        // The base class records the call first, with the full description; the cut comes after
        // it. That is why a case can expect m² in the record and only "m" in the caller's
        // variable.
        TECFGravador::ProgramaUnidadeMedida(Descricao);
        Descricao = Descricao.left(1);
    }
};

// TGravadorTabelas is the driver of ecfTeste for the life of the object.
class RegistroTabelas {
public:
    RegistroTabelas()
    {
        // The component asks this factory for its driver, so the registration has to be in force
        // before SetModelo(ecfTeste) is called.
        RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TGravadorTabelas(Dono); });
    }
    // Puts the earlier factory back, so that tests run later in the same process get the usual
    // driver.
    ~RegistroTabelas() { RegistraDriverECF(ecfTeste, fsAnterior); }

private:
    // Initialised before the constructor body runs, so it holds the factory that was there before
    // the replacement. Read any later, it would hold the new one and the destructor would restore
    // nothing.
    TZIVoECFFabricaDriver fsAnterior = FabricaDriverECF(ecfTeste);
};

// Registro is declared before Ecf on purpose: members are built in order and destroyed in reverse,
// so the factory is in place before the component exists and is restored only after it is gone.
class TabelasComponente : public ::testing::Test {
protected:
    RegistroTabelas Registro;
    TZIVoECF Ecf;
    // Points at the driver held by Ecf. It is there to script tables and read the record, and must
    // not be deleted here.
    TGravadorTabelas* G = nullptr;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        // The cast gives null if the component did not get its driver from the factory registered
        // above; the ASSERT then stops the test before its body uses G.
        G = dynamic_cast<TGravadorTabelas*>(Ecf.ECF());
        ASSERT_NE(G, nullptr);
        Ecf.SetPaginaDeCodigo(850);
        // Descriptions as the printer keeps them, in CP850 (one character per byte).
        G->Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("0|01|18|T|0|"), QStringLiteral("0|05|18,5|T|0|")})
            .Tabela(QStringLiteral("TotalizadoresNaoTributados"), {QStringLiteral("F1|T|1,25|"), QStringLiteral("F2|T|2,5|"),
                                                                   QStringLiteral("I1|T|4|")})
            .Tabela(QStringLiteral("FormasPagamento"),
                    {QStringLiteral("01|DINHEIRO|0|0|30/12/1899 00:00:00||"),
                     QString::fromLatin1("02|Cart\xC6o|-1|0|30/12/1899 00:00:00||"),
                     QString::fromLatin1("03|Cr\x82" "dito|-1|0|30/12/1899 00:00:00||")})
            .Tabela(QStringLiteral("RelatoriosGerenciais"), {QString::fromLatin1("01|Relat\xA2rio|0")})
            .Tabela(QStringLiteral("ComprovantesNaoFiscais"),
                    {QStringLiteral("01|SANGRIA|0|01|0|0|"), QString::fromLatin1("02|Devolu\x87\xC6o|0|02|0|0|")})
            .Tabela(QStringLiteral("UnidadesMedida"), {QStringLiteral("01|KG"), QString::fromLatin1("02|m\xFD")});
    }

    // Loads the six tables up front, so that a test using it does not set off a load on its first
    // read.
    void CarregaTudo()
    {
        Ecf.CarregaAliquotas();
        Ecf.CarregaTotalizadoresNaoTributados();
        Ecf.CarregaFormasPagamento();
        Ecf.CarregaRelatoriosGerenciais();
        Ecf.CarregaComprovantesNaoFiscais();
        Ecf.CarregaUnidadesMedida();
        // Must come last: the record then starts empty, and what a test finds in it is its own
        // doing.
        G->LimpaChamadas();
    }
};

TEST_F(TabelasComponente, CargasConvertemAsDescricoes)
{
    struct Caso {
        const char* Carga;
        std::function<void()> Carrega;
        // Goes through the driver's list, not the component's accessor, which would write its own
        // label before the final one is checked.
        std::function<QStringList()> Descricoes;
        QStringList Esperadas;
        const char* RotuloFinal;  // the table's name: the conversion reads the list through the component
    };
    // Generic because the four lists are of different types; it needs only that their items have
    // Descricao.
    auto descricoes = [](auto* Lista) {
        QStringList d;
        for (auto* item : *Lista)
            d << item->Descricao();
        return d;
    };
    const Caso casos[] = {
        {"CarregaFormasPagamento", [&] { Ecf.CarregaFormasPagamento(); },
         [&] { return descricoes(Ecf.ECF()->FormasPagamento()); }, {"DINHEIRO", "Cartão", "Crédito"},
         "FormasPagamento"},
        {"CarregaRelatoriosGerenciais", [&] { Ecf.CarregaRelatoriosGerenciais(); },
         [&] { return descricoes(Ecf.ECF()->RelatoriosGerenciais()); }, {"Relatório"}, "RelatoriosGerenciais"},
        {"CarregaComprovantesNaoFiscais", [&] { Ecf.CarregaComprovantesNaoFiscais(); },
         [&] { return descricoes(Ecf.ECF()->ComprovantesNaoFiscais()); }, {"SANGRIA", "Devolução"},
         "ComprovantesNaoFiscais"},
        {"CarregaUnidadesMedida", [&] { Ecf.CarregaUnidadesMedida(); },
         [&] { return descricoes(Ecf.ECF()->UnidadesMedida()); }, {"KG", "m²"}, "UnidadesMedida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Carga);
        G->LimpaChamadas();
        c.Carrega();
        // Exactly one entry: converting the descriptions and reading the list back must not ask
        // the printer again.
        EXPECT_EQ(G->Chamadas(), QStringList(QLatin1String(c.Carga)));
        EXPECT_EQ(c.Descricoes(), c.Esperadas);
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray(c.RotuloFinal));
        // A second load converts the printer's bytes afresh, not the converted text again.
        c.Carrega();
        // Converting twice would show here: ã is U+00E3, and byte E3 is Ò in CP850, so a second
        // pass over the converted text would give "CartÒo".
        EXPECT_EQ(c.Descricoes(), c.Esperadas);
    }
}

TEST_F(TabelasComponente, ListasSaoAsDoDriverECarregamNaPrimeiraLeitura)
{
    // The fixture sets the tables but loads none, so this first read has to fetch the list by
    // itself, and the record shows that one load.
    TZIVoECFFormasPagamento* formas = Ecf.FormasPagamento();
    EXPECT_EQ(G->Chamadas(), QStringList(QStringLiteral("CarregaFormasPagamento")));
    EXPECT_EQ(formas, Ecf.ECF()->FormasPagamento());
    // Objects counts from zero, so this is the second row. Its ã shows that a load set off by a
    // read converts the descriptions too.
    EXPECT_EQ(formas->Objects(1)->Descricao(), QStringLiteral("Cartão"));

    struct Caso {
        const char* Nome;
        // Untyped pointers let five unrelated list types share one table; only the identity of the
        // list is compared, so a copy made by the component would fail.
        std::function<const void*()> DoComponente;
        std::function<const void*()> DoDriver;
    };
    const Caso casos[] = {
        {"Aliquotas", [&] { return Ecf.Aliquotas(); }, [&] { return Ecf.ECF()->Aliquotas(); }},
        {"FormasPagamento", [&] { return Ecf.FormasPagamento(); }, [&] { return Ecf.ECF()->FormasPagamento(); }},
        {"RelatoriosGerenciais", [&] { return Ecf.RelatoriosGerenciais(); },
         [&] { return Ecf.ECF()->RelatoriosGerenciais(); }},
        {"ComprovantesNaoFiscais", [&] { return Ecf.ComprovantesNaoFiscais(); },
         [&] { return Ecf.ECF()->ComprovantesNaoFiscais(); }},
        {"UnidadesMedida", [&] { return Ecf.UnidadesMedida(); }, [&] { return Ecf.ECF()->UnidadesMedida(); }},
    };
    CarregaTudo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // A pending label is set first to show that an accessor, unlike most of the searches,
        // overwrites it with its table's name.
        Ecf.SetComandoLOG("VendeItem( 1 )");
        EXPECT_EQ(c.DoComponente(), c.DoDriver());
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray(c.Nome));
    }
    // With the tables loaded, neither the component's accessors nor the driver's load anything
    // again.
    EXPECT_TRUE(G->Chamadas().isEmpty());
}

TEST_F(TabelasComponente, CargasELeiturasDeTotais)
{
    struct Caso {
        const char* Nome;
        std::function<void()> Executa;
    };
    const Caso casos[] = {
        {"CarregaAliquotas", [&] { Ecf.CarregaAliquotas(); }},
        {"LerTotaisAliquota", [&] { Ecf.LerTotaisAliquota(); }},
        {"CarregaTotalizadoresNaoTributados", [&] { Ecf.CarregaTotalizadoresNaoTributados(); }},
        {"LerTotaisTotalizadoresNaoTributados", [&] { Ecf.LerTotaisTotalizadoresNaoTributados(); }},
        {"LerTotaisFormaPagamento", [&] { Ecf.LerTotaisFormaPagamento(); }},
        {"LerTotaisRelatoriosGerenciais", [&] { Ecf.LerTotaisRelatoriosGerenciais(); }},
        {"LerTotaisComprovanteNaoFiscal", [&] { Ecf.LerTotaisComprovanteNaoFiscal(); }},
    };
    // The tables are loaded beforehand, so the one call expected for each operation cannot be
    // joined by a load.
    CarregaTudo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        // The label of another command is pending, and each of these operations must replace it
        // with its own name.
        Ecf.SetComandoLOG("VendeItem( 1 )");
        c.Executa();
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray(c.Nome));
        EXPECT_EQ(G->Chamadas(), QStringList(QLatin1String(c.Nome)));
    }
    // The driver's errors reach the caller.
    G->Falha(QStringLiteral("LerTotaisAliquota"), 0, QStringLiteral("Sem resposta"));
    // The message arrives unchanged, with nothing added by the component.
    EXPECT_EQ(MensagemErro([&] { Ecf.LerTotaisAliquota(); }), QStringLiteral("Sem resposta"));
}

TEST_F(TabelasComponente, ProgramacaoNaPaginaDeCodigoDaImpressora)
{
    struct Caso {
        QString Descricao;
        // Takes the description by reference because the programming methods write into it: the
        // caller's variable comes back in the printer's code page.
        std::function<void(QString&)> Programa;
        QByteArray Devolvida;  // what the caller's variable holds afterwards, byte by byte
        // What the driver received, again one character for each CP850 byte, while Rotulo keeps
        // the readable text from before the conversion.
        QString Chamada;
        QString Rotulo;
    };
    // Flags are written differently on the two sides: true is -1 in the label and "true" in the
    // driver's record. The index comes last in both.
    const Caso casos[] = {
        {QStringLiteral("Cartão"), [&](QString& D) { Ecf.ProgramaFormaPagamento(D, true, QStringLiteral("05")); },
         QByteArray::fromHex("43617274c66f"),
         QString::fromLatin1("ProgramaFormaPagamento(Cart\xC6o, true, 05)"),
         QStringLiteral("ProgramaFormaPagamento( Cartão , -1 , 05 )")},
        {QStringLiteral("Relatório"), [&](QString& D) { Ecf.ProgramaRelatoriosGerenciais(D, QStringLiteral("03")); },
         QByteArray("Relat\xA2rio"), QString::fromLatin1("ProgramaRelatorioGerencial(Relat\xA2rio, 03)"),
         QStringLiteral("ProgramaRelatoriosGerenciais( Relatório , 03 )")},
        {QStringLiteral("Devolução"),
         [&](QString& D) { Ecf.ProgramaComprovanteNaoFiscal(D, QStringLiteral("V"), QStringLiteral("04")); },
         QByteArray("Devolu\x87\xC6o"), QString::fromLatin1("ProgramaComprovanteNaoFiscal(Devolu\x87\xC6o, V, 04)"),
         QStringLiteral("ProgramaComprovanteNaoFiscal( Devolução , V , 04 )")},
        // The driver's change of the description comes back too.
        {QStringLiteral("m²"), [&](QString& D) { Ecf.ProgramaUnidadeMedida(D); }, QByteArray("m"),
         QString::fromLatin1("ProgramaUnidadeMedida(m\xFD)"), QStringLiteral("ProgramaUnidadeMedida( m² )")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo.toStdString());
        G->LimpaChamadas();
        // A fresh copy, since the call rewrites its argument and the case itself is const.
        QString d = c.Descricao;
        c.Programa(d);
        // Traced for Cartão: ã enters as U+00E3, is CP850 byte C6, and comes back as the character
        // U+00C6, so the Latin-1 bytes of the variable are the printer's bytes.
        EXPECT_EQ(d.toLatin1(), c.Devolvida);
        EXPECT_EQ(d, QString::fromLatin1(c.Devolvida));
        EXPECT_EQ(G->Chamadas(), QStringList(c.Chamada));
        // The label is made from the text before conversion; built afterwards it would show the
        // CP850 bytes in place of the accents.
        EXPECT_EQ(Ecf.ComandoLOG(), Rotulo(c.Rotulo));
    }

    // A number in the label has a decimal comma, 18,5, while the driver's record writes the same
    // value with a point.
    Ecf.ProgramaAliquota(18.5, u'T', QStringLiteral("01"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("ProgramaAliquota( 18,5 , T , 01 )"));
    EXPECT_EQ(G->Chamadas().last(), QStringLiteral("ProgramaAliquota(18.5, T, 01)"));

    // A refusal reaches the caller, who still holds the converted text.
    G->Falha(QStringLiteral("ProgramaFormaPagamento"), 0, QStringLiteral("Tabela cheia"));
    QString d = QStringLiteral("Crédito");
    EXPECT_EQ(MensagemErro([&] { Ecf.ProgramaFormaPagamento(d, false); }), QStringLiteral("Tabela cheia"));
    EXPECT_EQ(d, QString::fromLatin1("Cr\x82" "dito"));
    // With no index given, the label keeps an empty place for it, hence the two blanks before the
    // parenthesis; the false flag is written as 0.
    EXPECT_EQ(Ecf.ComandoLOG(), Rotulo(QStringLiteral("ProgramaFormaPagamento( Crédito , 0 ,  )")));
}

TEST_F(TabelasComponente, BuscasAparamOIndiceERotulamQuandoLivres)
{
    struct Caso {
        QString Rotulo;
        // Each search runs twice, with and without a pending label, so it must be repeatable. The
        // rate passed as text is therefore a local of its lambda: the driver turns "18,5" into
        // "05", and a shared variable would start the second run with the index.
        std::function<bool()> Acha;  // found what it should
        bool Sempre = false;         // labels even when another label is pending
    };
    // Index arguments carry blanks or a tab that the label no longer shows. Descriptions match
    // more loosely than by equality: "cartao" finds Cartão, "relatório" finds Relatório, and
    // "Devol" with both flags off finds Devolução.
    const Caso casos[] = {
        {QStringLiteral("AchaICMSIndice( 05 )"), [&] { return Ecf.AchaICMSIndice(QStringLiteral(" 05 ")) != nullptr; }},
        {QStringLiteral("AchaICMSAliquota( 18,5 , T )"),
         [&] {
             TZIVoECFAliquota* a = Ecf.AchaICMSAliquota(18.5, u'T');
             return a && a->Indice() == QLatin1String("05");
         }},
        {QStringLiteral("AchaICMSAliquota( 18,5 )"),
         [&] {
             QString aliquota = QStringLiteral("18,5");
             return Ecf.AchaICMSAliquota(aliquota) && aliquota == QLatin1String("05");  // rewritten by the driver
         }},
        {QStringLiteral("AchaTotalizadorNaoTributadoIndice( I1 )"),
         [&] { return Ecf.AchaTotalizadorNaoTributadoIndice(QStringLiteral(" I1 ")) != nullptr; }},
        {QStringLiteral("AchaFPGDescricao( cartao, 0, -1, -1 )"),
         [&] {
             TZIVoECFFormaPagamento* f = Ecf.AchaFPGDescricao(QStringLiteral("cartao"), false, true, true);
             return f && f->Indice() == QLatin1String("02");
         }},
        {QStringLiteral("AchaFPGIndice( 03 )"),
         [&] {
             TZIVoECFFormaPagamento* f = Ecf.AchaFPGIndice(QStringLiteral(" 03 "));
             return f && f->Descricao() == QStringLiteral("Crédito");
         }},
        {QStringLiteral("AchaRGDescricao( relatório, -1, -1 )"),
         [&] { return Ecf.AchaRGDescricao(QStringLiteral("relatório"), true, true) != nullptr; }},
        {QStringLiteral("AchaRGIndice( 01 )"), [&] { return Ecf.AchaRGIndice(QStringLiteral(" 01")) != nullptr; }},
        {QStringLiteral("AchaCNFDescricao( Devol, 0, 0 )"),
         [&] { return Ecf.AchaCNFDescricao(QStringLiteral("Devol"), false, false) != nullptr; }},
        {QStringLiteral("AchaCNFIndice( 02 )"), [&] { return Ecf.AchaCNFIndice(QStringLiteral("02 ")) != nullptr; }},
        {QStringLiteral("AchaCNFFormaPagamento( 02 )"),
         [&] {
             TZIVoECFComprovanteNaoFiscal* c = Ecf.AchaCNFFormaPagamento(QStringLiteral(" 02 "));
             return c && c->Indice() == QLatin1String("02");
         },
         true},
        {QStringLiteral("AchaUMDDescricao(  KG )"),
         [&] { return Ecf.AchaUMDDescricao(QStringLiteral(" KG")) != nullptr; }},
        {QStringLiteral("AchaUMDIndice( 02 )"), [&] { return Ecf.AchaUMDIndice(QStringLiteral("\t02 ")) != nullptr; }},
    };
    CarregaTudo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo.toStdString());
        // An empty label means that no command is pending, the state in which a search writes its
        // own.
        Ecf.SetComandoLOG(QByteArray());
        EXPECT_TRUE(c.Acha());
        EXPECT_EQ(Ecf.ComandoLOG(), Rotulo(c.Rotulo));
        // Inside another operation the search stays under that operation's label.
        Ecf.SetComandoLOG("EfetuaPagamento( 01 , 10 )");
        EXPECT_TRUE(c.Acha());
        // Sempre marks the one exception in the table, AchaCNFFormaPagamento, which replaces the
        // pending label as well.
        EXPECT_EQ(Ecf.ComandoLOG(), c.Sempre ? Rotulo(c.Rotulo) : QByteArray("EfetuaPagamento( 01 , 10 )"));
    }
    // The unit search hands its argument to the driver untrimmed.
    EXPECT_EQ(G->Buscas, (QStringList{"AchaUMDDescricao( KG)", "AchaUMDDescricao( KG)"}));
    // Searches ask the printer nothing.
    EXPECT_TRUE(G->Chamadas().isEmpty());

    // Nothing found: no row.
    EXPECT_EQ(Ecf.AchaFPGIndice(QStringLiteral("2")), nullptr);
    // Even "2" does not find index 02 in the search above: indexes are compared as text, not as
    // numbers.
    EXPECT_EQ(Ecf.AchaCNFDescricao(QStringLiteral("SUPRIMENTO"), true, true), nullptr);

    // The sum of a totaliser family: trimmed index, no label.
    for (const QByteArray& pendente : {QByteArray(), QByteArray("VendeItem( 1 )")}) {
        Ecf.SetComandoLOG(pendente);
        // The argument is a prefix, matched without regard to case: f takes F1 and F2, 1,25 + 2,5
        // = 3,75, and leaves out the 4 of I1.
        EXPECT_DOUBLE_EQ(Ecf.SomaTotalizadorNaoTributadoIndice(QStringLiteral(" f ")), 3.75);
        EXPECT_EQ(Ecf.ComandoLOG(), pendente);
    }
}

// The test printer on a pty mapped to COM1.
TEST(TabelasNaImpressoraDeTeste, RotuloDaBuscaVaiComOProximoComando)
{
    // Declared before the component, so it is destroyed after it.
    TRegistroGravador registro;
    SerialFalsa impressora;
    PortaMapeada com1(QStringLiteral("COM1"), impressora.Caminho());
    // The script lists the expected frames in order, each with its answer: one for activation, one
    // for the load and one for each of the two drawer openings.
    impressora.Quando(Quadro("IdentificaOperador()"), Quadro("OK"))
        .Quando(Quadro("CarregaFormasPagamento"), Quadro("OK"))
        .Quando(Quadro("AbreGaveta"), Quadro("OK"))
        .Quando(Quadro("AbreGaveta"), Quadro("OK"));
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    TECFGravador& g = Gravador(ecf).UsaPorta();
    // The answer on the wire is a bare OK, so the row that the searches look for has to be given
    // to the driver here.
    g.Tabela(QStringLiteral("FormasPagamento"), {QStringLiteral("01|DINHEIRO|0|0|30/12/1899 00:00:00||")});
    const QString log = ArquivoLogDoTeste();
    ecf.SetArqLOG(log);
    ecf.Ativar();
    // Loading now keeps the searches below from sending a load of their own, which would take the
    // label meant for the drawer command.
    ecf.CarregaFormasPagamento();

    // This label is pending during the first search, which has to leave it alone.
    ecf.SetComandoLOG("EfetuaPagamento( 01 , 10 )");  // an operation in progress
    ASSERT_NE(ecf.AchaFPGIndice(QStringLiteral(" 01 ")), nullptr);
    // Called on the driver, not on the component, so that no label of its own gets in the way:
    // what the log shows before this command is the label that was waiting.
    ecf.ECF()->AbreGaveta();
    // The first drawer command has used up the label, so the same search now finds none pending
    // and writes its own.
    ASSERT_NE(ecf.AchaFPGIndice(QStringLiteral(" 01 ")), nullptr);
    ecf.ECF()->AbreGaveta();

    EXPECT_TRUE(impressora.EsperaRoteiro());
    // The bytes are compared in full, which also shows that the two searches sent nothing.
    EXPECT_EQ(impressora.Recebido(), Quadro("IdentificaOperador()") + Quadro("CarregaFormasPagamento") +
                                         Quadro("AbreGaveta") + Quadro("AbreGaveta"));
    const QString texto = TextoDoArquivo(log);
    auto antesDaGaveta = [](const char* Rotulo) {
        // The label must stand directly above the line of the sent command, with only the line
        // break, date and time between them. It is escaped because its parentheses would otherwise
        // be regex groups.
        return QRegularExpression(QRegularExpression::escape(QLatin1String(Rotulo)) +
                                  QStringLiteral("\r\n-- [0-9/: ]+ +TX -> \\[STX\\]AbreGaveta\\[ETX\\]"));
    };
    EXPECT_TRUE(texto.contains(antesDaGaveta(" EfetuaPagamento( 01 , 10 )"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(antesDaGaveta(" AchaFPGIndice( 01 )"))) << texto.toStdString();
    // Two searches ran but only the second one labelled, so its name occurs once in the whole log.
    EXPECT_EQ(texto.count(QStringLiteral("AchaFPGIndice")), 1);
    ecf.Desativar();
}

}  // namespace

}  // namespace ZIVoECFTabelasComponenteTestCasos

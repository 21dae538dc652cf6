// The receipt mirror: a whole coupon on the virtual printer as its plain and HTML images
// (golden files), the rendering rules, the layout read from MemoParams, the item, discount,
// subtotal and payment lines, the variables with a printer that fails, and the mirror off.
#include "CupomTeste.h"
#include "RelatorioTeste.h"
#include "VirtualTeste.h"

#include <QLocale>
#include <QPlainTextEdit>

namespace {

// A layout line of MemoParams replaced (by its key, "HTML=" say), or added at the end.
void TrocaParametro(TZIVoECF& Ecf, const QString& Chave, const QString& Valor)
{
    QStringList& p = Ecf.MemoParams();
    for (QString& linha : p)
        if (linha.startsWith(Chave)) {
            linha = Chave + Valor;
            return;
        }
    p << Chave + Valor;
}

// The coupon of the golden files on the virtual printer: two items (the second with 10 %
// off), a subtotal discount, two payments and change; the memo takes the image.
class EspelhoVirtual : public ImpressoraVirtualAtiva {
protected:
    QPlainTextEdit Memo;
    QStringList Operacoes;  // the operation of each group the event received

    void SetUp() override
    {
        ImpressoraVirtualAtiva::SetUp();
        QString cartao = QStringLiteral("CARTAO");
        Ecf.ProgramaFormaPagamento(cartao, true);
        Ecf.SetMemoBobina(&Memo);
        Ecf.OnBobinaAdicionaLinhas = [this](const QString&, const QString& Operacao) { Operacoes << Operacao; };
    }

    void Cupom()
    {
        Ecf.AbreCupom();
        Ecf.VendeItem(QStringLiteral("7891234567895"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("18"), 2, 10,
                      0, QStringLiteral("UN"));
        Ecf.VendeItem(QStringLiteral("7890000000017"), QStringLiteral("FEIJAO PRETO 1KG"), QStringLiteral("18"), 1,
                      9.99, 10, QStringLiteral("UN"));
        Ecf.SubtotalizaCupom(-0.99);
        Ecf.EfetuaPagamento(QStringLiteral("01"), 20, "troco em dinheiro");
        Ecf.EfetuaPagamento(QStringLiteral("02"), 10);
        Ecf.FechaCupom();
    }
};

}  // namespace

TEST_F(EspelhoVirtual, CupomEmTextoSimples)
{
    TrocaParametro(Ecf, QStringLiteral("HTML="), QStringLiteral("0"));
    Cupom();
    const QString texto = Memo.toPlainText();
    EXPECT_EQ(texto + u'\n', Golden("EspelhoCupom.txt").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    const QStringList linhas = texto.split(u'\n');
    EXPECT_TRUE(linhas.contains(QStringLiteral("001 7891234567895  ARROZ TIPO 1 5KG             ")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("       2 UN x 10,00         18             20,00")));
    EXPECT_TRUE(linhas.contains(QString(48, u'-')));
}

TEST_F(EspelhoVirtual, CupomEmHTML)
{
    Cupom();
    EXPECT_EQ(Memo.toPlainText() + u'\n',
              Golden("EspelhoCupom.html").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(EspelhoVirtual, EventoRecebeCadaGrupoComSuaOperacao)
{
    Cupom();
    const QStringList esperadas = QStringList(3, QStringLiteral("abrecupom")) +  // header, title, item headings
                                  QStringList(3, QStringLiteral("vendeitem")) +  // two items and a discount
                                  QStringList(3, QStringLiteral("subtotalizanaofiscal")) +
                                  QStringList(6, QStringLiteral("efetuapagamento")) +  // lines, notes, sum, change
                                  QStringList(1, QStringLiteral("fechacupom"));
    EXPECT_EQ(Operacoes, esperadas);
}

namespace {

// The component on the recording driver with the coupon tables; Grupos holds what the
// event received, rendered, as "operation|lines".
class Espelho : public ::testing::Test {
protected:
    RegistroCupom Registro;
    TZIVoECF Ecf;
    TGravadorCupom* G = nullptr;
    QStringList Grupos;
    QStringList Log;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        G = dynamic_cast<TGravadorCupom*>(Ecf.ECF());
        ASSERT_NE(G, nullptr);
        TabelasCupom(*G);
        Ecf.CarregaAliquotas();
        Ecf.CarregaFormasPagamento();
        G->Responde(QStringLiteral("NumCupom"), QStringLiteral("000123"));
        Ecf.SetOnGravarLog([this](const QString& Linha, bool&) { Log << Linha; });
        Ecf.OnBobinaAdicionaLinhas = [this](const QString& Linhas, const QString& Operacao) {
            Grupos << Operacao + u'|' + Linhas;
        };
        G->LimpaChamadas();
    }

    // A layout of the given lines on top of an image of Colunas characters without the
    // font tag, read at once.
    void Layout(const QStringList& Linhas, int Colunas = 48, bool HTML = false)
    {
        Ecf.SetMemoParams(Linhas + QStringList{QStringLiteral("[Formato]"),
                                               QStringLiteral("Colunas=") + QString::number(Colunas),
                                               QStringLiteral("HTML=") + (HTML ? u'1' : u'0'), QStringLiteral("HTML_Font=")});
        Ecf.MemoLeParams();
    }

    // A report line rendered (the INI of the layout drops blanks around its values).
    QString Relatorio(const QString& Texto, int Colunas, bool HTML)
    {
        Grupos.clear();
        Layout({}, Colunas, HTML);
        Ecf.LinhaRelatorioGerencial(CodificaPagina(Texto, cpSistema), 0);
        return Grupos.value(0).section(u'|', 1);
    }

    // The header LIN000 rendered (the first group of a Leitura X).
    QString Cabecalho(const QString& Linha, int Colunas, bool HTML)
    {
        Grupos.clear();
        Layout({QStringLiteral("[Cabecalho]"), QStringLiteral("LIN000=") + Linha}, Colunas, HTML);
        Ecf.LeituraX();
        return Grupos.value(0).section(u'|', 1);
    }

    // The plain lines of the groups received so far.
    QStringList LinhasTexto() const
    {
        QStringList linhas;
        for (const QString& g : Grupos)
            linhas += g.section(u'|', 1).split(QStringLiteral("\r\n"));
        return linhas;
    }
};

}  // namespace

TEST_F(Espelho, ImagemEmTextoSimples)
{
    struct Caso {
        const char* Linha;
        const char* Esperado;
    };
    // 20 columns.
    const Caso casos[] = {
        {"<hr>", "--------------------"},
        {"  <HR> ", "--------------------"},
        // Three cells: 17 free blanks, 8 and 9 (the remainder to the last separator).
        {"<table><tr><td>a</td><td>b</td><td>c</td></tr></table>", "a        b         c"},
        {"<TR><td>abc</td></TR>", "abc                 "},
        {"<tr><td>12345678901234567890XYZ</td><td>b</td></tr>", "12345678901234567890"},
        {"<table><tr><td> TOTAL </td><td>1,00 </td></tr></table>", "TOTAL           1,00"},
        {"<center>abc</center>", "        abc         "},
        {"<h2><CENTER>abcd</CENTER></h2>", "        abcd        "},
        {"a<b>x</b> 1 < 2", "ax 1 < 2"},
        {"um<br>dois", "um\r\ndois"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Linha);
        EXPECT_EQ(Cabecalho(QLatin1String(c.Linha), 20, false), QLatin1String(c.Esperado));
    }
    // Other lines keep their blanks; the group's last line break goes.
    EXPECT_EQ(Relatorio(QStringLiteral("  sem tags  \r\n\r\nfim"), 20, false),
              QStringLiteral("  sem tags  \r\n\r\nfim"));
}

TEST_F(Espelho, ImagemHTML)
{
    struct Caso {
        const char* Linha;
        const char* Esperado;
    };
    const Caso casos[] = {
        {"palavras", "palavras<br>"},
        {"<center>a</center>", "<center>a</center>"},
        {"<table><tr><td>a</td></tr></TABLE>", "<table><tr><td>a</td></tr></TABLE>"},
        {"<hr>", "<hr>"},
        {"<h2><center>T</center></h2>", "<h2><center>T</center></h2><br>"},
        // The last characters are looked for inside the closing tags: "e" is there.
        {"e", "e"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Linha);
        EXPECT_EQ(Cabecalho(QLatin1String(c.Linha), 48, true), QLatin1String(c.Esperado));
    }
    const Caso brancos[] = {
        {"  x", "&nbsp;&nbsp;x<br>"},
        {" x", "&nbsp;x<br>"},
        {"   x   y", "&nbsp;&nbsp; x&nbsp;&nbsp; y<br>"},
    };
    for (const Caso& c : brancos) {
        SCOPED_TRACE(c.Linha);
        EXPECT_EQ(Relatorio(QLatin1String(c.Linha), 48, true), QLatin1String(c.Esperado));
    }

    // Lines join with no break between them; an empty line gets its "<br>"; the font tag
    // wraps the group.
    Grupos.clear();
    Ecf.SetMemoParams({QStringLiteral("[Cabecalho]"), QStringLiteral("LIN000=x"), QStringLiteral("LIN001="),
                       QStringLiteral("LIN002=<hr>"), QStringLiteral("[Formato]"),
                       QStringLiteral("HTML_Font=<font face=x>")});
    Ecf.LeituraX();
    EXPECT_EQ(Grupos.value(0), QStringLiteral("leiturax|<font face=x>x<br><br><hr></font>"));
}

TEST_F(Espelho, LayoutDosParametros)
{
    // The default layout with the header's LIN001 taken out (a gap ends the block), a plain
    // image and headings of level 3: a one-line header, the default footer with the date
    // and time on the left.
    QStringList& p = Ecf.MemoParams();
    ASSERT_EQ(p.size(), 25);
    EXPECT_EQ(p[2], QStringLiteral("LIN001=<center>Nome da Rua , 1234  -  Bairro</center>"));
    EXPECT_EQ(p[7], QStringLiteral(" "));
    EXPECT_EQ(p[24], QStringLiteral("HTML_Font=<font size=\"2\" face=\"Lucida Console\">"));
    p.removeAt(2);
    TrocaParametro(Ecf, QStringLiteral("HTML="), QStringLiteral("0"));
    TrocaParametro(Ecf, QStringLiteral("HTML_Title_Size="), QStringLiteral("3"));
    QStringList composto;
    Ecf.OnMemoGrupo = [&](const QString& Linhas, const QString&) { composto << Linhas; };
    Ecf.LeituraX();
    EXPECT_EQ(Grupos, (QStringList{
                          "leiturax|                Nome da Empresa                 ",
                          "leiturax|                   LEITURA X                    ",
                          "leiturax|------------------------------------------------\r\n"
                          "15/03/2024 10:00:00         Projeto ZIVo: 0.9.0a\r\n"
                          "             Obrigado Volte Sempre              \r\n"
                          "------------------------------------------------",
                      }));
    EXPECT_EQ(composto.value(1), QStringLiteral("<h3><center>LEITURA X</center></h3>"));

    // The writer copies the lines; a change counts from the next document.
    Grupos.clear();
    Ecf.SetMemoParams({QStringLiteral("[Cabecalho]"), QStringLiteral("LIN000=Outra")});
    Ecf.LeituraX();
    EXPECT_EQ(Grupos.value(0), QStringLiteral("leiturax|Outra"));
}

TEST_F(Espelho, ItensDescontosTotaisEPagamentos)
{
    Layout({});
    struct Caso {
        const char* Nome;
        std::function<void()> Executa;
        QStringList Contem;  // lines that must be in the image
    };
    auto item = [this](double Qtd, double Preco, double Desconto = 0) {
        Ecf.VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("18"), Qtd, Preco, Desconto);
    };
    const Caso casos[] = {
        {"quantidade e preço com três casas", [&] { item(1.5, 2.999); },
         {QStringLiteral("   1,500 UN x 2,999         18              4,49")}},
        {"quantidade inteira e preço com duas casas", [&] { item(2, 3.5); },
         {QStringLiteral("       2 UN x 3,50          18              7,00")}},
        {"desconto de 10 % arredondado",
         [&] {
             G->Responde(QStringLiteral("Arredonda"), true);
             item(1, 9.99, 10);
         },
         {QStringLiteral("DESCONTO -10,00%           -1,00            8,99")}},
        {"desconto de 10 % truncado",
         [&] {
             G->Responde(QStringLiteral("Arredonda"), false);
             item(1, 9.99, 10);
         },
         {QStringLiteral("DESCONTO -10,00%           -0,99            9,00")}},
        {"milhares com a vírgula decimal também num locale inglês",
         [&] {
             const QLocale antes;
             QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
             item(1, 1234.5);
             QLocale::setDefault(antes);
         },
         {QStringLiteral("       1 UN x 1.234,50      18          1.234,50")}},
        {"total 12,50",
         [&] {
             G->Responde(QStringLiteral("Subtotal"), 12.5);
             Ecf.SubtotalizaCupom();
         },
         {QStringLiteral("TOTAL  R$") + QString(34, u' ') + QStringLiteral("12,50")}},
        {"dois pagamentos com troco",
         [&] {
             G->Responde(QStringLiteral("Subtotal"), 15);
             Ecf.SubtotalizaCupom();
             G->Responde(QStringLiteral("TotalPago"), 0);
             Ecf.EfetuaPagamento(QStringLiteral("01"), 12);
             G->Responde(QStringLiteral("TotalPago"), 12);
             Ecf.EfetuaPagamento(QStringLiteral("02"), 8,
                                 CodificaPagina(QStringLiteral("uma observação longa que passa das quarenta e oito "
                                                               "colunas e segue na segunda linha e na terceira, "
                                                               "que não aparece"),
                                                cpSistema));
         },
         {QStringLiteral("S O M A  R$                                20,00"),
          QStringLiteral("TROCO  R$                                   5,00"),
          QStringLiteral("uma observação longa que passa das quarenta e oi"),
          QStringLiteral("to colunas e segue na segunda linha e na terceir")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Grupos.clear();
        c.Executa();
        const QStringList linhas = LinhasTexto();
        for (const QString& l : c.Contem)
            EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << "\n" << linhas.join(u'\n').toStdString();
    }
    // The observation keeps two lines; one payment adds no "S O M A".
    EXPECT_FALSE(LinhasTexto().join(u'\n').contains(QStringLiteral("que não aparece")));
    Grupos.clear();
    G->Responde(QStringLiteral("Subtotal"), 15);
    Ecf.SubtotalizaCupom();
    G->Responde(QStringLiteral("TotalPago"), 0);
    Ecf.EfetuaPagamento(QStringLiteral("01"), 20);
    EXPECT_FALSE(LinhasTexto().join(u'\n').contains(QStringLiteral("S O M A")));
    EXPECT_TRUE(LinhasTexto().contains(QStringLiteral("TROCO  R$                                   5,00")));
}

TEST_F(Espelho, VariaveisEImpressoraQueNaoResponde)
{
    G->Responde(QStringLiteral("NumSerie"), QStringLiteral("BE0512345"))
        .Responde(QStringLiteral("NumSerieMFD"), QStringLiteral("MFD99"))
        .Responde(QStringLiteral("NumECF"), QStringLiteral("007"));
    const QString linha = QStringLiteral("<CODE>NumCupom</CODE>|<code>numcoo</code>|<code>NumSerie</code>|"
                                         "<code>numseriemfd</code>|<code>NumECF</code>|<code>Outra</Code>|"
                                         "<code>zivo</code>|<code>data</code> <code>hora</code>|</code>x<code>");
    EXPECT_EQ(Cabecalho(linha, 48, false), QStringLiteral("000123|000123|BE0512345|MFD99|007|outra|0.9.0a|"
                                                          "15/03/2024 10:00:00|x"));
    EXPECT_TRUE(Log.filter(QStringLiteral("Bobina")).isEmpty());

    // The printer fails to give its numbers: the values are empty, the failure goes to the
    // command log, and the reading that printed goes on to its after event.
    G->Falha(QStringLiteral("NumCupom"), 0, QStringLiteral("Impressora não responde"))
        .Falha(QStringLiteral("NumSerie"), 0, QStringLiteral("Impressora não responde"));
    bool depois = false;
    Ecf.OnDepoisLeituraX = [&](QObject*) { depois = true; };
    EXPECT_EQ(Cabecalho(QStringLiteral("COO: <code>NumCupom</code> ECF <code>NumSerie</code>/<code>numecf</code>"),
                        48, false),
              QStringLiteral("COO:  ECF /007"));
    EXPECT_TRUE(depois);
    EXPECT_EQ(Log.filter(QStringLiteral("Bobina")),
              (QStringList{"   Bobina: <code>numcupom</code> em branco: Impressora não responde",
                           "   Bobina: <code>numserie</code> em branco: Impressora não responde"}));
}

TEST_F(Espelho, DesligadoNaoConsultaAImpressora)
{
    // No memo and no event: the reading alone, no number read for the mirror.
    Ecf.OnBobinaAdicionaLinhas = nullptr;
    QStringList composto;
    Ecf.OnMemoGrupo = [&](const QString& Linhas, const QString&) { composto << Linhas; };
    Ecf.LeituraX();
    EXPECT_EQ(G->Chamadas(), QStringList(QStringLiteral("LeituraX")));
    EXPECT_EQ(G->Contagem(QStringLiteral("NumCupom")), 0);
    EXPECT_TRUE(composto.isEmpty());

    // A memo alone puts the mirror in use: the default header asks for the COO.
    auto* memo = new QPlainTextEdit;
    Ecf.SetMemoBobina(memo);
    Ecf.LeituraX();
    EXPECT_EQ(G->Contagem(QStringLiteral("NumCupom")), 1);
    EXPECT_EQ(memo->document()->blockCount(), 3);  // one HTML entry each: header, heading, footer
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("COO: <b>000123</b>")));

    // The memo destroyed: the link goes, and printing again neither fails nor reads.
    delete memo;
    EXPECT_EQ(Ecf.MemoBobina(), nullptr);
    G->LimpaChamadas();
    Ecf.LeituraX();
    EXPECT_EQ(G->Chamadas(), QStringList(QStringLiteral("LeituraX")));
    EXPECT_EQ(G->Contagem(QStringLiteral("NumCupom")), 0);
    EXPECT_EQ(composto.size(), 3);  // only while the memo was there
}

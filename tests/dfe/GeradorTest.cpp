/*
 * Exercises TGerador, which builds XML and, when given a layout, a pipe-separated text form from
 * the same wGrupo and wCampo calls. The tests create their own writers, set options, make the
 * calls and compare the accumulated output and ListaDeAlertas with literal expectations. Bad field
 * content is mostly collected as alerts while writing goes on; unreadable dates and files that
 * cannot be opened throw instead. The saving test also needs the external iconv program.
 */
#include "Ambiente.h"
#include "Currency.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Gerador.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace GeradorTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// A writer whose alert lines are the bare messages.
struct TGeradorMensagens : TGerador {
    TGeradorMensagens() { Opcoes.FormatoAlerta = QStringLiteral("%MSG%"); }
};

// Returns a marker text instead of an empty array when the file does not open, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray BytesDoArquivo(const QString& Caminho)
{
    QFile f(Caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}
}  // namespace

// --- Fields -----------------------------------------------------------------

TEST(Gerador, CamposPorTipoTamanhoEOcorrencia)
{
    const QString Maior = ERR_MSG_MAIOR;
    const QString Menor = ERR_MSG_MENOR;
    // One wCampo call with its expected XML and alerts. Rows are filled by position and the
    // members from DecimalChar on have defaults, so a row that changes a later one must spell out
    // those before it, and a new member belongs at the end.
    struct TCaso {
        TpcnTipoCampo Tipo;
        int Min, Max, Ocorrencias;
        // Accepts several source types: the number 43525.0 counts days from 1899-12-30 and gives
        // 2019-03-01, the same as the text 01/03/2019. Integer and decimal fields read unparsable
        // text as zero without an alert.
        TValorCampo Valor;
        const char* XML;
        QStringList Alertas;
        QChar DecimalChar = u'.';
        // Drops the decimals only when they are all zero: 3.0 becomes 3, but 3.25 stays 3.25.
        bool SuprimirDecimais = false;
        // When false the text goes out as given, so an ampersand is not escaped and a line break
        // does not become a semicolon.
        bool ParseTextoXML = true;
        bool Resumido = true;
        const char* Atributo = "";
    };
    // With Ocorrencias 0 an empty text vanishes; with 1 it leaves an empty tag, and an alert if
    // the minimum is above zero. With minimum 3, AB is reported as too short but the single
    // character A is not. Oversized values are reported yet written whole. Decimals raise both
    // limits by one: for 15, 1234567890123.45 has 16 characters and passes, while
    // 12345678901234.50 has 17 and is reported; for minimum 5, 1.50 is filled to six characters,
    // 001.50.
    const TCaso Casos[] = {
        // Texts: presence and sizes.
        {tcStr, 1, 60, 1, "", "<x/>", {ERR_MSG_VAZIO}},
        {tcStr, 0, 60, 1, "", "<x/>", {}},
        {tcStr, 1, 60, 0, "", "", {}},
        {tcStr, 1, 60, 1, "  VENDA  ", "<x>VENDA</x>", {}},
        {tcStr, 1, 5, 1, "ABCDEF", "<x>ABCDEF</x>", {Maior + " [ABCDEF]"}},
        {tcStr, 3, 5, 1, "AB", "<x>AB</x>", {Menor + " [AB]"}},
        {tcStr, 3, 5, 1, "A", "<x>A</x>", {}},
        {tcStr, 1, 60, 1, "", "<x></x>", {ERR_MSG_VAZIO}, u'.', false, true, false},
        // Sizes count the content before escaping.
        {tcStr, 1, 5, 1, "A&B<C", "<x>A&amp;B&lt;C</x>", {}},
        {tcStr, 1, 60, 1, "A & B < C\r\nD", "<x>A &amp; B &lt; C;D</x>", {}},
        {tcStr, 1, 60, 1, "A & B < C\r\nD", "<x>A & B < C\r\nD</x>", {}, u'.', false, false},
        {tcStr, 1, 60, 1, U("Ação  rápida"), "<x>Acao rapida</x>", {}},
        // Attribute in the opening tag, kept by the short empty form.
        {tcStr, 1, 60, 1, "v", "<x a=\"1\">v</x>", {}, u'.', false, true, true, "a=\"1\""},
        {tcStr, 0, 60, 1, "", "<x a=\"1\"/>", {}, u'.', false, true, true, "a=\"1\""},
        {tcStr, 0, 60, 1, "", "<x a=\"1\"></x>", {}, u'.', false, true, false, "a=\"1\""},
        // Integers.
        {tcInt, 1, 9, 1, 0, "<x>0</x>", {}},
        {tcInt, 1, 9, 0, 0, "", {}},
        {tcInt, 3, 9, 1, 42, "<x>042</x>", {}},
        {tcInt, 1, 2, 1, 123, "<x>123</x>", {Maior + " [123]"}},
        {tcInt, 1, 9, 1, "abc", "<x>0</x>", {}},
        {tcInt, 1, 9, 1, "17", "<x>17</x>", {}},
        // Decimals: exact decimals, DecimalChar, limits raised by one.
        {tcDe2, 1, 15, 1, 0, "<x>0.00</x>", {}},
        {tcDe2, 1, 15, 0, 0.0, "", {}},
        {tcDe2, 1, 15, 1, 1234.5, "<x>1234.50</x>", {}},
        {tcDe2, 1, 15, 1, 1234.5, "<x>1234,50</x>", {}, u','},
        {tcDe2, 1, 15, 1, 3.0, "<x>3</x>", {}, u'.', true},
        {tcDe2, 1, 15, 1, 3.25, "<x>3.25</x>", {}, u'.', true},
        {tcDe2, 1, 15, 1, 1234567890123.45, "<x>1234567890123.45</x>", {}},
        {tcDe2, 1, 15, 1, Currency::FromString("12345678901234.5"), "<x>12345678901234.50</x>",
         {Maior + " [12345678901234,5]"}},
        {tcDe2, 1, 15, 1, "não é número", "<x>0.00</x>", {}},
        // Halves away from zero on the decimal value, never on the binary one.
        {tcDe2, 1, 15, 1, 1.005, "<x>1.01</x>", {}},
        {tcDe2, 1, 15, 1, 2.675, "<x>2.68</x>", {}},
        {tcDe2, 1, 15, 1, 0.29, "<x>0.29</x>", {}},
        {tcDe2, 1, 15, 1, -1.005, "<x>-1.01</x>", {}},
        {tcDe2, 1, 15, 1, Currency::FromString("0.125"), "<x>0.13</x>", {}},
        {tcDe3, 1, 15, 1, Currency::FromString("1.0005"), "<x>1.001</x>", {}},
        {tcDe4, 1, 15, 1, 2.5, "<x>2.5000</x>", {}},
        {tcDe6, 1, 15, 1, "0,1234565", "<x>0.123457</x>", {}},
        {tcDe10, 1, 15, 1, 0.1, "<x>0.1000000000</x>", {}},
        // Zero-filled to the raised minimum.
        {tcDe2, 5, 15, 1, 1.5, "<x>001.50</x>", {}},
        // Dates and times.
        {tcDat, 10, 10, 1, QDate(2019, 3, 1), "<x>2019-03-01</x>", {}},
        {tcDat, 10, 10, 1, QDateTime(), "<x/>", {ERR_MSG_VAZIO}},
        {tcDat, 10, 10, 0, TValorCampo::DataHoraZero(), "", {}},
        {tcDatCFe, 8, 8, 1, QDate(2019, 3, 1), "<x>20190301</x>", {}},
        {tcDatVcto, 10, 10, 1, QDate(2019, 3, 1), "<x>01/03/2019</x>", {}},
        {tcDatHor, 19, 19, 1, QDateTime(QDate(2019, 3, 1), QTime(10, 20, 30)), "<x>2019-03-01T10:20:30</x>", {}},
        {tcDatHor, 19, 19, 1, QDateTime(DataZero, QTime(10, 20, 30)), "<x/>", {ERR_MSG_VAZIO}},
        {tcDatHorCFe, 14, 14, 1, QDateTime(QDate(2019, 3, 1), QTime(10, 20, 30)), "<x>20190301102030</x>", {}},
        {tcHor, 8, 8, 1, QTime(7, 5, 9), "<x>07:05:09</x>", {}},
        {tcHor, 8, 8, 1, QTime(0, 0), "<x/>", {ERR_MSG_VAZIO}},
        {tcHorCFe, 6, 6, 1, QTime(7, 5, 9), "<x>070509</x>", {}},
        {tcDat, 10, 10, 1, 43525.0, "<x>2019-03-01</x>", {}},
        {tcDat, 10, 10, 1, "01/03/2019", "<x>2019-03-01</x>", {}},
        // Digits only: the content alert comes first.
        {tcEsp, 14, 14, 1, "", "<x/>", {ERR_MSG_INVALIDO, ERR_MSG_VAZIO}},
        {tcEsp, 3, 3, 1, "12a", "<x>12a</x>", {ERR_MSG_INVALIDO}},
        {tcEsp, 3, 3, 1, "1234", "<x>1234</x>", {Maior + " [1234]"}},
        {tcEsp, 3, 3, 1, "007", "<x>007</x>", {}},
        // The other kinds.
        {tcBoolStr, 4, 5, 1, true, "<x>true</x>", {}},
        {tcBoolStr, 4, 5, 0, false, "<x>false</x>", {}},
        {tcStrOrig, 1, 60, 1, " a  b ", "<x> a  b </x>", {}, u'.', false, false},
        {tcNumStr, 4, 9, 1, " 12 ", "<x>0012</x>", {}},
        {tcNumStr, 4, 9, 0, "  ", "", {}},
    };
    for (const TCaso& c : Casos) {
        TGeradorMensagens g;
        g.Opcoes.DecimalChar = c.DecimalChar;
        g.Opcoes.SuprimirDecimais = c.SuprimirDecimais;
        g.Opcoes.TagVaziaNoFormatoResumido = c.Resumido;
        g.wCampo(c.Tipo, QStringLiteral("X01"), QStringLiteral("x"), c.Min, c.Max, c.Ocorrencias, c.Valor,
                 QStringLiteral("Campo"), c.ParseTextoXML, QString::fromUtf8(c.Atributo));
        // The expected XML labels a failing row, but several rows share the same text, such as the
        // short empty tag, so the label may not single one out.
        EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoXML), QString::fromUtf8(c.XML)) << c.XML;
        EXPECT_EQ(g.ListaDeAlertas, c.Alertas) << c.XML;
    }
}

TEST(Gerador, DataInvalidaFalhaComErroDeConversao)
{
    // Unlike numbers, where bad text becomes zero, a date or time that cannot be read stops the
    // call with an exception. A bool is not accepted as a time either.
    TGerador g;
    EXPECT_THROW(g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, "amanhã"), EConvertError);
    EXPECT_THROW(g.wCampo(tcHor, "B10", "hSaiEnt", 8, 8, 1, true), EConvertError);
}

// --- Alerts and the tag path ------------------------------------------------

TEST(Gerador, AlertaComCaminhoDasTags)
{
    TGerador g;
    // Keeps the XML declaration out of the tag path, so the paths in alerts begin at NFe although
    // the declaration is still written to the XML.
    g.FIgnorarTagNivel = QStringLiteral("|?xml|");
    g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.wGrupo(QStringLiteral("infNFe Id=\"NFe1\" versao=\"4.00\""));
    g.wGrupo(QStringLiteral("ide"));
    g.wCampo(tcStr, QStringLiteral(" B04 "), QStringLiteral(" natOp "), 1, 60, 1, QString(),
             U("Descrição da Natureza da Operação "));
    g.wGrupo(QStringLiteral("/ide"));
    g.wGrupo(QStringLiteral("det nItem=\"1\""));
    g.wGrupo(QStringLiteral("prod"));
    g.wGrupo(QStringLiteral("detExport"));
    // Twelve digits against a maximum of eleven. Without a description the parentheses in the
    // alert remain, empty.
    g.wCampo(tcStr, QStringLiteral("I51"), QStringLiteral("nDraw"), 0, 11, 1, QStringLiteral("123456789012"));
    g.wGrupo(QStringLiteral("/detExport"));
    g.wGrupo(QStringLiteral("/prod"));
    g.wGrupo(QStringLiteral("/det"));
    g.wGrupo(QStringLiteral("total"));
    // The maximum of 2 grows to 3 for a decimal, and 123.00 has six characters. The alert shows
    // the number as 123, not as the formatted text.
    g.wCampo(tcDe2, QStringLiteral("W16"), QStringLiteral("vNF"), 1, 2, 1, 123.0, QStringLiteral("Valor Total"));
    g.wGrupo(QStringLiteral("/total"));
    g.wGrupo(QStringLiteral("/infNFe"));
    // A message made only of blanks adds no alert, so the expected list still has three entries.
    g.wAlerta(QStringLiteral("Z"), QStringLiteral("z"), QStringLiteral("d"), QStringLiteral("   "));

    const QString Raiz = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\">");
    const QStringList Esperados = {
        "TAG:" + Raiz + U("<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."),
        "TAG:" + Raiz + "<det nItem=\"1\"><prod><detExport> ID:I51/nDraw() - " + ERR_MSG_MAIOR + " [123456789012].",
        // A closing "det..." tag cuts the path before the first "<det".
        "TAG:" + Raiz + "<total> ID:W16/vNF(Valor Total) - " + ERR_MSG_MAIOR + " [123].",
    };
    EXPECT_EQ(g.ListaDeAlertas, Esperados);
    // A tag opened with attributes is not removed by its plain closing name.
    EXPECT_EQ(g.TagNivel(), Raiz);
    EXPECT_TRUE(g.ArquivoFormatoXML.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns="));
}

TEST(Gerador, SomenteValidarDaOsMesmosAlertasSemEscrever)
{
    // Both writers go through the same calls, so a difference in the results can only come from
    // SomenteValidar. The layout is there to give the text form something to fill.
    const auto Escreve = [](TGerador& g) {
        g.LayoutArquivoTXT = QStringList{QStringLiteral("<B01> B|NATOP¨|")};
        g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
        g.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, QString());
        g.wCampo(tcEsp, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1, QStringLiteral("12a"));
        g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), QStringLiteral("123"), true, false);
        g.wTexto(QByteArray("<x/>"));
        g.wGrupo(QStringLiteral("/ide"));
    };
    TGerador normal;
    Escreve(normal);
    TGerador validar;
    validar.Opcoes.SomenteValidar = true;
    Escreve(validar);
    EXPECT_EQ(validar.ListaDeAlertas, normal.ListaDeAlertas);
    // One alert for the empty natOp, two for cNF (12a is not all digits and is shorter than 8) and
    // two for the document 123, one for its own tag and one for the combined CNPJ-CPF.
    EXPECT_EQ(validar.ListaDeAlertas.size(), 5);
    EXPECT_TRUE(validar.ArquivoFormatoXML.isEmpty());
    EXPECT_TRUE(validar.ArquivoFormatoTXT.isEmpty());
    EXPECT_FALSE(normal.ArquivoFormatoTXT.isEmpty());
}

// --- Indentation ------------------------------------------------------------

TEST(Gerador, IdentacaoPorNivel)
{
    TGerador g;
    // Each open group indents by one step, three spaces by default, and the lines end in CR LF,
    // the last one included.
    g.Opcoes.IdentarXML = true;
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("b"));
    g.wCampo(tcStr, QStringLiteral("C"), QStringLiteral("c"), 1, 5, 1, QStringLiteral("1"));
    // With indentation an empty field drops its attribute.
    g.wCampo(tcStr, QStringLiteral("D"), QStringLiteral("d"), 0, 5, 1, QString(), QString(), true, QStringLiteral("k=\"v\""));
    // Options take effect from the next call on, so d above keeps the short empty form while e
    // gets an opening and a closing tag.
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.wCampo(tcStr, QStringLiteral("E"), QStringLiteral("e"), 0, 5, 1, QString());
    g.wGrupo(QStringLiteral("/b"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoXML),
              QStringLiteral("<a>\r\n   <b>\r\n      <c>1</c>\r\n      <d/>\r\n      <e></e>\r\n   </b>\r\n</a>\r\n"));

    // Self-closing groups raise the level; the tags listed in
    // FIgnorarTagIdentacao bring it down again. Identar false keeps it.
    TGerador s;
    s.Opcoes.IdentarXML = true;
    s.Opcoes.TamanhoIdentacao = 2;
    // Entries are separated by a vertical bar. M1 is not listed, so the level it raised would push
    // M2 to four spaces; M2 is listed and comes back to two. The closing R is listed too and lands
    // at the left margin.
    s.FIgnorarTagIdentacao = QStringLiteral("|M2|/R|sobra");
    s.wGrupo(QStringLiteral("?xml version=\"1.0\"?"), QString(), false);
    s.wGrupo(QStringLiteral("R"));
    s.wGrupo(QStringLiteral("M1 A=\"x\"/"));
    s.wGrupo(QStringLiteral("M2 A=\"y\"/"));
    s.wGrupo(QStringLiteral("/R"));
    s.wGrupo(QStringLiteral("sobra"));
    EXPECT_EQ(QString::fromUtf8(s.ArquivoFormatoXML),
              QStringLiteral("<?xml version=\"1.0\"?>\r\n<R>\r\n  <M1 A=\"x\"/>\r\n  <M2 A=\"y\"/>\r\n</R>\r\n<sobra>\r\n"));
}

// --- CNPJ and CPF -----------------------------------------------------------

TEST(Gerador, CampoCNPJCPF)
{
    // The document is reduced to its digits and their count picks the tag: the rows with 7 and 11
    // digits go out as CPF, those with 12 or more as CNPJ, and an empty mandatory one as CNPJ.
    struct TCaso {
        const char* Documento;
        // PreencheZeros fixes the length: thirteen digits gain a leading zero, fifteen are cut to
        // the first fourteen, and an empty mandatory document becomes fourteen zeros. An empty
        // optional document writes nothing, even with this flag set.
        bool Obrigatorio, PreencheZeros;
        const char* XML;
        // In these rows an invalid mandatory document gives two alerts, one for the tag written
        // and one for the combined C02-C02a, while an optional one gives only the first. The
        // digits are written all the same.
        QStringList Alertas;
    } Casos[] = {
        {"123.456.789-09", true, true, "<CPF>12345678909</CPF>", {}},
        {"4252011000110", true, true, "<CNPJ>04252011000110</CNPJ>", {}},
        {"11.222.333/0001-81", true, false, "<CNPJ>11222333000181</CNPJ>", {}},
        {"123456789012", true, false, "<CNPJ>123456789012</CNPJ>",
         {"C02|CNPJ|CNPJ|Conteúdo inválido", "C02-C02a|CNPJ-CPF|CNPJ/CPF|Conteúdo inválido"}},
        {"112223330001810", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"1234567", true, false, "<CPF>1234567</CPF>",
         {"C02a|CPF|CPF|Conteúdo inválido", "C02-C02a|CNPJ-CPF|CNPJ/CPF|Conteúdo inválido"}},
        {"", true, true, "<CNPJ>00000000000000</CNPJ>", {}},
        {"", true, false, "<CNPJ/>", {}},
        {"", false, true, "", {}},
        {"123.456.789-00", false, true, "<CPF>12345678900</CPF>", {"C02a|CPF|CPF|Conteúdo inválido"}},
    };
    for (const TCaso& c : Casos) {
        TGerador g;
        g.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), QString::fromUtf8(c.Documento), c.Obrigatorio,
                        c.PreencheZeros);
        EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoXML), QString::fromUtf8(c.XML)) << c.Documento;
        QStringList esperados;
        for (const QString& a : c.Alertas)
            esperados.append(a);
        EXPECT_EQ(g.ListaDeAlertas, esperados) << c.Documento;
    }
}

TEST(Gerador, CampoCNPJECPFPorPais)
{
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
    // With country 1058 the document is written as digits and checked. With 249 the tag comes out
    // empty and no alert is raised, although the document passed is well formed.
    g.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("11.222.333/0001-81"), 1058);
    g.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("11222333000180"), 1058);
    g.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("11222333000181"), 249);
    g.wCampoCPF(QStringLiteral("E03"), QStringLiteral("123.456.789-09"), 1058);
    // Three digits give a size alert and then a content alert. This differs from wCampoCNPJCPF,
    // which gives no size alert for a short document, and from a plain tcEsp field, which reports
    // the content first.
    g.wCampoCPF(QStringLiteral("E03"), QStringLiteral("123"), 1058);
    g.wCampoCPF(QStringLiteral("E03"), QStringLiteral("12345678909"), 249);
    EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoXML),
              QStringLiteral("<CNPJ>11222333000181</CNPJ><CNPJ>11222333000180</CNPJ><CNPJ/>"
                             "<CPF>12345678909</CPF><CPF>123</CPF><CPF/>"));
    EXPECT_EQ(g.ListaDeAlertas, (QStringList{U("E02|CNPJ|CNPJ(MF)|Conteúdo inválido"),
                                             U("E03|CPF|CPF|Tamanho menor que o mínimo permitido [123]"),
                                             U("E03|CPF|CPF|Conteúdo inválido")}));
}

// --- Prefixed tags and spliced text -----------------------------------------

TEST(Gerador, PrefixoETextoPronto)
{
    TGerador g;
    // The NFSe variants put this before the tag name, and after the slash in a closing tag.
    g.Prefixo = QStringLiteral("ns2:");
    g.wGrupoNFSe(QStringLiteral("Rps"));
    g.wCampoNFSe(tcInt, QStringLiteral("1"), QStringLiteral("Numero"), 1, 15, 1, 7);
    // Goes in as it is, with neither prefix nor escaping, so its tags stay tags. The accents must
    // end up as UTF-8 bytes, which the comparison below spells out.
    g.wTexto(QStringLiteral("<Assinatura>ção</Assinatura>"));
    g.wGrupoNFSe(QStringLiteral("/Rps"));
    EXPECT_EQ(g.ArquivoFormatoXML,
              QByteArray("<ns2:Rps><ns2:Numero>7</ns2:Numero><Assinatura>\xC3\xA7\xC3\xA3o</Assinatura></ns2:Rps>"));
    EXPECT_EQ(g.TagNivel(), QString());
}

// --- Text form --------------------------------------------------------------

TEST(Gerador, FormatoTXT)
{
    TGerador g;
    g.LayoutArquivoTXT = QStringList{
        QStringLiteral("<NF>   NOTA FISCAL|QTD¨|"),
        QStringLiteral("<A01>  A|VERSAO¨|^ID^|"),
        QStringLiteral("<B01>  B|CUF¨|NATOP¨|"),
        QStringLiteral("<B20A> B20A|REFNFE¨|"),
        QStringLiteral("<B20B> B20B|NECF¨|"),
        QStringLiteral("<H01>  H|NITEM¨|"),
        QStringLiteral("<I01>  I|CPROD¨|XPROD¨|"),
        QStringLiteral("<I01>  I05|CPROD¨|"),
    };
    const QString Chave = QStringLiteral("35190311222333000181550010000000011000000019");
    g.wGrupo(QStringLiteral("NFe"), QStringLiteral("NF"));
    g.wCampo(tcInt, QStringLiteral("NF02"), QStringLiteral("qtd"), 1, 3, 1, 1);
    // Attribute values reach the records too: versao fills VERSAO in the A record, as nItem fills
    // NITEM in the H records below.
    g.wGrupo(QStringLiteral("infNFe versao=\"4.00\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("b01"));
    g.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35);
    // The ampersand is expected unescaped in the text form, since escaping applies to the XML
    // only.
    g.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, QStringLiteral("Venda & cia"));
    g.wGrupo(QStringLiteral("NFref"), QStringLiteral("B20A"));
    g.wCampo(tcEsp, QStringLiteral("B20b"), QStringLiteral("refNFe"), 44, 44, 1, Chave);
    g.wGrupo(QStringLiteral("/NFref"));
    g.wGrupo(QStringLiteral("refECF"), QStringLiteral("B20B"));
    g.wGrupo(QStringLiteral("/refECF"));
    g.wGrupo(QStringLiteral("/ide"));
    // Item 1 leaves xProd open; item 2's value must not reach it.
    g.wGrupo(QStringLiteral("det nItem=\"1\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    g.wCampo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, QStringLiteral("P1"));
    g.wGrupo(QStringLiteral("/prod"));
    g.wGrupo(QStringLiteral("/det"));
    g.wGrupo(QStringLiteral("det nItem=\"2\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    g.wCampo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, QStringLiteral("P2"));
    g.wCampo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1, QStringLiteral("Produto 2"));
    g.wGrupo(QStringLiteral("/prod"));
    g.wGrupo(QStringLiteral("/det"));
    g.wGrupo(QStringLiteral("/infNFe"));
    g.wGrupo(QStringLiteral("/NFe"));

    // Before the adjustment the records still carry their ids and placeholders.
    EXPECT_TRUE(g.ArquivoFormatoTXT.contains(QStringLiteral("<I01>  I|P1|XPROD¨|\r\n").toUtf8()));
    g.gtAjustarRegistros(QStringLiteral("NFe") + Chave);
    EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoTXT), QStringLiteral("NOTA FISCAL|1|\r\n"
                                                                     "A|4.00|NFe") +
                                                          Chave +
                                                          QStringLiteral("|\r\n"
                                                                         "B|35|Venda & cia|\r\n"
                                                                         "B20a|") +
                                                          Chave +
                                                          QStringLiteral("|\r\n"
                                                                         "H|1|\r\n"
                                                                         "I|P1||\r\n"
                                                                         "I05|P1|\r\n"
                                                                         "H|2|\r\n"
                                                                         "I|P2|Produto 2|\r\n"
                                                                         "I05|P2|\r\n"));
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(u'\n').toStdString();
}

TEST(Gerador, FormatoTXTSemLayoutFicaVazio)
{
    TGerador g;
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, QStringLiteral("VENDA"));
    EXPECT_TRUE(g.ArquivoFormatoTXT.isEmpty());
    // The current id is tracked even when there is no text form to fill.
    EXPECT_EQ(g.IDNivel(), QStringLiteral("B01"));
}

// --- Saving -----------------------------------------------------------------

TEST(Gerador, SalvarArquivoEmCP1252ComCRLF)
{
    TGerador g;
    // The accented letters take two bytes in UTF-8 and the euro sign three, but one each in
    // CP1252, so a file saved without conversion would not match.
    g.wTexto(U("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Ação à vista € 10\r\nfim</a>"));
    g.ArquivoFormatoTXT = U("A|São Paulo|\r\n").toUtf8();
    const QString pasta = TesteAmbiente::PastaTemporaria();
    const QString xml = QDir(pasta).filePath(QStringLiteral("gerador.xml"));
    const QString txt = QDir(pasta).filePath(QStringLiteral("gerador.txt"));
    EXPECT_TRUE(g.SalvarArquivo(xml));
    EXPECT_TRUE(g.SalvarArquivo(txt, fgTXT));

    // Converts with the external iconv program, so the expected bytes do not come from the class
    // under test. If iconv cannot be started the result is empty and the comparisons fail.
    const auto Iconv = [](const QByteArray& Utf8) {
        QProcess p;
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QStringLiteral("CP1252")});
        p.write(Utf8);
        // iconv reads until its input ends; with the channel left open it would not exit, and the
        // wait below would run into its timeout.
        p.closeWriteChannel();
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    // Saving appends one line break even when the content already ends in one, so the text file
    // below ends in two CR LF pairs.
    EXPECT_EQ(BytesDoArquivo(xml), Iconv(g.ArquivoFormatoXML) + "\r\n");
    EXPECT_EQ(BytesDoArquivo(txt), Iconv(g.ArquivoFormatoTXT) + "\r\n");
    // Missing folders are not created, and the failure to open is thrown rather than returned as
    // false.
    EXPECT_THROW(g.SalvarArquivo(QDir(pasta).filePath(QStringLiteral("nao/existe/x.xml"))), EFOpenError);
}

}  // namespace GeradorTestCasos

/*
 * Checks the XML reader TLeitor from loading to single values. CarregarArquivo or a direct
 * assignment fills Arquivo, rExtrai cuts a group out of it by level and occurrence and leaves it
 * in Grupo, and rCampo, rAtributo and rCampoCNPJCPF read from Grupo. That state carries over
 * between calls, so their order matters in the extraction test, while the field and attribute
 * tables use a new reader per row and set Grupo by hand.
 */
#include "Ambiente.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Leitor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace LeitorTestCasos {

namespace {
// Feeds both the extraction test and the stream test. The first item spells CEAN in capitals and
// the second leaves cEAN empty; ã is written as its two UTF-8 bytes, so it does not depend on the
// source encoding.
const QByteArray DocumentoNFe =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35190311222333000181550010000000011000000019\" "
    "versao=\"4.00\"><ide><cUF>35</cUF><nNF>-15</nNF><dhEmi>2019-03-01T10:20:30-03:00</dhEmi></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>Loja S\xC3\xA3o Jo\xC3\xA3o</xNome><enderEmit><xLgr>Rua A</xLgr>"
    "<UF>SP</UF></enderEmit></emit>"
    "<det nItem=\"1\"><prod><cProd>P1</cProd><CEAN>789</CEAN></prod></det>"
    "<det nItem=\"2\"><prod><cProd>P2</cProd><cEAN/></prod></det>"
    "<total><ICMSTot><vNF>12.50</vNF></ICMSTot></total></infNFe></NFe>\r\n";

QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// The destructor of f flushes and closes it on return, so the caller gets the path of a complete
// file.
QString Gravado(const QString& Nome, const QByteArray& Bytes)
{
    const QString caminho = QDir(TesteAmbiente::PastaTemporaria()).filePath(Nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return caminho;
}
}  // namespace

// The rows pin how loose input is read. A decimal accepts point or comma, but both together, as in
// 1.234,50, give 0.0. An integer loses its sign and point, so -15 reads as 15 and 1.234 as 1234.
// Text without a number gives zero, an empty date gives DataHoraZero, and tcEsp differs from tcStr
// in leaving entities undecoded.
TEST(Leitor, CamposPorTipo)
{
    const QDateTime Zero = TValorCampo::DataHoraZero();
    struct TCaso {
        const char* Grupo;
        TpcnTipoCampo Tipo;
        const char* Tag;
        const char* Parada;
        // The C++ type of the value in the row sets the kind held here, and that kind later picks
        // the comparison: 12.5 goes as real, 15 as integer, a string as text.
        TValorCampo Esperado;
    } Casos[] = {
        {"<vNF>12.50</vNF>", tcDe2, "vNF", "", 12.5},
        {"<vNF>12,50</vNF>", tcDe2, "vNF", "", 12.5},
        {"<vNF>1.234,50</vNF>", tcDe2, "vNF", "", 0.0},
        {"<vNF> 0.1234567891 </vNF>", tcDe10, "vNF", "", 0.1234567891},
        {"<vNF>abc</vNF>", tcDe2, "vNF", "", 0.0},
        {"<x/>", tcDe2, "vNF", "", 0.0},
        {"<nNF>-15</nNF>", tcInt, "nNF", "", 15},
        {"<nNF>1.234</nNF>", tcInt, "nNF", "", 1234},
        {"<nNF></nNF>", tcInt, "nNF", "", 0},
        {"<nNF>abc</nNF>", tcInt, "nNF", "", 0},
        {"<dhEmi>2019-03-01T10:20:30-03:00</dhEmi>", tcDatHor, "dhEmi", "",
         QDateTime(QDate(2019, 3, 1), QTime(10, 20, 30))},
        {"<dEmi>2019-03-01</dEmi>", tcDat, "dEmi", "", QDate(2019, 3, 1)},
        {"<d>20190301</d>", tcDatCFe, "d", "", QDate(2019, 3, 1)},
        {"<d>20190301102030</d>", tcDatHorCFe, "d", "", QDateTime(QDate(2019, 3, 1), QTime(10, 20, 30))},
        {"<h>10:20:30</h>", tcHor, "h", "", QTime(10, 20, 30)},
        {"<h>102030</h>", tcHorCFe, "h", "", QTime(10, 20, 30)},
        {"<d>01/03/2019</d>", tcDatVcto, "d", "", QDate(2019, 3, 1)},
        {"<d></d>", tcDat, "d", "", Zero},
        {"<xNome>A &amp; B</xNome>", tcStr, "xNome", "", "A & B"},
        {"<xNome>A &amp; B</xNome>", tcEsp, "xNome", "", "A &amp; B"},
        {"<xNome> Jo\xC3\xA3o </xNome>", tcStr, "xNome", "", "Jo\xC3\xA3o"},
        // The tag compares without regard to case; attributes and self-closing hide it.
        {"<CEAN>789</CEAN>", tcStr, "cEAN", "", "789"},
        {"<cEAN/>", tcStr, "cEAN", "", ""},
        {"<cEAN a=\"1\">789</cEAN>", tcStr, "cEAN", "", ""},
        {"<cEAN a=\"1\">789</cEAN><cEAN>790</cEAN>", tcStr, "cEAN", "", "790"},
        // The stop tag hides what lies after it; an absent stop tag changes nothing.
        {"<emit><xNome>Loja</xNome><enderEmit><UF>SP</UF></enderEmit></emit>", tcStr, "xNome", "enderEmit", "Loja"},
        {"<emit><xNome>Loja</xNome><enderEmit><UF>SP</UF></enderEmit></emit>", tcStr, "UF", "enderEmit", ""},
        {"<emit><xNome>Loja</xNome><enderEmit><UF>SP</UF></enderEmit></emit>", tcStr, "UF", "enderDest", "SP"},
        {"<x>1</x>", tcStr, "ausente", "", ""},
    };
    for (const TCaso& c : Casos) {
        TLeitor l;
        l.Grupo = c.Grupo;
        const TValorCampo v = l.rCampo(c.Tipo, QString::fromUtf8(c.Tag), QString::fromUtf8(c.Parada));
        // Integer and text rows also check the kind of the value returned; real and date rows
        // check only what it converts to.
        switch (c.Esperado.Tipo()) {
        case TValorCampo::tvReal:
            EXPECT_EQ(v.AsFloat(), c.Esperado.AsFloat()) << c.Grupo;
            break;
        case TValorCampo::tvInteiro:
            EXPECT_EQ(v.Tipo(), TValorCampo::tvInteiro) << c.Grupo;
            EXPECT_EQ(v.AsInteger(), c.Esperado.AsInteger()) << c.Grupo;
            break;
        case TValorCampo::tvDataHora:
            EXPECT_EQ(v.AsDateTime(), c.Esperado.AsDateTime()) << c.Grupo;
            break;
        default:
            EXPECT_EQ(v.Tipo(), TValorCampo::tvTexto) << c.Grupo;
            EXPECT_EQ(v.AsString(), c.Esperado.AsString()) << c.Grupo;
        }
    }
}

TEST(Leitor, TiposIlegiveisEDatasInvalidasFalham)
{
    TLeitor l;
    l.Grupo = "<indPag>true</indPag><d>2019-13-01</d><h>25:00:00</h><c>20190301</c>";
    // The field is found but refused for these three types, so the message must close with its raw
    // content, true. ADD_FAILURE marks the test as failed without leaving the loop, so the
    // remaining types still run.
    for (TpcnTipoCampo Tipo : {tcBoolStr, tcStrOrig, tcNumStr}) {
        try {
            l.rCampo(Tipo, QStringLiteral("indPag"));
            ADD_FAILURE() << "sem erro para o tipo " << Tipo;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Tag <"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("> com conteúdo inválido. true")))
                << e.Message().toStdString();
        }
    }
    // The separators are right here; month 13 and hour 25 are what fail, and they throw where an
    // empty field would give the zero date.
    EXPECT_THROW(l.rCampo(tcDat, QStringLiteral("d")), EConvertError);
    EXPECT_THROW(l.rCampo(tcHor, QStringLiteral("h")), EConvertError);
    // A date written without its separators is no "yyyy-mm-dd".
    EXPECT_THROW(l.rCampo(tcDat, QStringLiteral("c")), EConvertError);
}

TEST(Leitor, ExtraiGruposPorNivelEOcorrencia)
{
    TLeitor l;
    l.Arquivo = DocumentoNFe;
    // Level 1 searches Arquivo, and the result also becomes Grupo, which is why cUF can be read
    // right after it.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("ide")),
              QByteArray("<ide><cUF>35</cUF><nNF>-15</nNF><dhEmi>2019-03-01T10:20:30-03:00</dhEmi></ide>"));
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("cUF")).AsInteger(), 35);

    // The second item, then a group inside it at the next level.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("det"), QString(), 2),
              QByteArray("<det nItem=\"2\"><prod><cProd>P2</cProd><cEAN/></prod></det>"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("nItem"), QStringLiteral("det")), QStringLiteral("2"));
    // Level 2 searches what level 1 last found, here the second det, so prod holds P2 and not the
    // P1 of the first item.
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("prod")), QByteArray("<prod><cProd>P2</cProd><cEAN/></prod>"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("cProd")).AsString(), QStringLiteral("P2"));
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("det"), QString(), 3), QByteArray());

    // The search is exact: case matters.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("IDE")), QByteArray());

    // A group with attributes, read with its end tag given apart.
    EXPECT_TRUE(l.rExtrai(1, QStringLiteral("infNFe"), QStringLiteral("infNFe")).startsWith("<infNFe Id="));
    EXPECT_EQ(l.rAtributo(QStringLiteral("Id"), QStringLiteral("infNFe")),
              QStringLiteral("NFe35190311222333000181550010000000011000000019"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")), QStringLiteral("4.00"));
    // The infNFe taken at level 1 above is the base of this search; emit then becomes Grupo for
    // the reads below.
    const QByteArray emitente = l.rExtrai(2, QStringLiteral("emit"));
    EXPECT_TRUE(emitente.startsWith("<emit><CNPJ>") && emitente.endsWith("</enderEmit></emit>")) << emitente.toStdString();
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("11222333000181"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xNome")).AsString(), U("Loja São João"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("UF"), QStringLiteral("enderEmit")).AsString(), QString());

    // A group that is not there empties Grupo, and every read after it.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("cobr")), QByteArray());
    EXPECT_TRUE(l.Grupo.isEmpty());
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("cProd")).AsString(), QString());
    EXPECT_EQ(l.rCampo(tcDe2, QStringLiteral("vNF")).AsFloat(), 0.0);
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("nNF")).AsInteger(), 0);
    EXPECT_EQ(l.rCampo(tcDatHor, QStringLiteral("dhEmi")).AsDateTime(), TValorCampo::DataHoraZero());
    EXPECT_EQ(l.rCampoCNPJCPF(), QString());

    // Levels outside 1 to 10 are refused.
    EXPECT_THROW(l.rExtrai(0, QStringLiteral("ide")), Exception);
    EXPECT_THROW(l.rExtrai(11, QStringLiteral("ide")), Exception);
    EXPECT_NO_THROW(l.rExtrai(10, QStringLiteral("ide")));
}

// Tag decides where the search starts: in the rows with two Id attributes, infNFe gives NFe2 and
// an empty Tag gives X, the first one. Either quote character and spaces around the equals sign
// are accepted, and the value is trimmed and decoded. An absent attribute, an empty attribute name
// or a missing closing quote gives an empty string.
TEST(Leitor, Atributos)
{
    struct TCaso {
        const char* Grupo;
        const char* Atributo;
        const char* Tag;
        const char* Esperado;
    } Casos[] = {
        {"<infNFe Id=\"NFe1\" versao=\"4.00\">", "Id", "infNFe", "NFe1"},
        {"<infNFe Id='NFe1' versao='4.00'>", "Id", "infNFe", "NFe1"},
        {"<infNFe versao = \"4.00\">", "versao", "", "4.00"},
        {"<infNFe Id=\" A &amp; B\">", "Id", "", "A & B"},
        // An attribute of an earlier tag is skipped when Tag comes after it.
        {"<NFe Id=\"X\"><infNFe Id=\"NFe2\">", "Id", "infNFe", "NFe2"},
        {"<NFe Id=\"X\"><infNFe Id=\"NFe2\">", "Id", "", "X"},
        {"<infNFe Id=\"NFe1\">", "", "infNFe", ""},
        {"<infNFe Id=\"NFe1\">", "Versao", "infNFe", ""},
        {"<infNFe Id=\"NFe1>", "Id", "", ""},
    };
    for (const TCaso& c : Casos) {
        TLeitor l;
        l.Grupo = c.Grupo;
        EXPECT_EQ(l.rAtributo(QString::fromUtf8(c.Atributo), QString::fromUtf8(c.Tag)), QString::fromUtf8(c.Esperado))
            << c.Grupo;
    }
}

TEST(Leitor, PosLast)
{
    // Positions count from 1, and 0 means not found, also for an empty search text. The last match
    // may overlap an earlier one: ana occurs in banana at 2 and 4, giving 4, and aa in aaa at 1
    // and 2, giving 2.
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("a"), QStringLiteral("banana")), 6);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("ana"), QStringLiteral("banana")), 4);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("x"), QStringLiteral("banana")), 0);
    EXPECT_EQ(TLeitor::PosLast(QString(), QStringLiteral("banana")), 0);
}

TEST(Leitor, CarregarArquivoPelaMarcaDeOrdem)
{
    struct TCaso {
        const char* Nome;
        // The two UTF-16 rows pass their lengths, 38 and 36, because the text holds zero bytes and
        // the constructor without a length would stop at the first.
        QByteArray Bytes;
    } Casos[] = {
        {"ansi.xml", QByteArray("<a>S\xE3o \x80</a>\n<b/>")},
        {"utf8.xml", QByteArray("\xEF\xBB\xBF<a>S\xC3\xA3o \xE2\x82\xAC</a>\r<b/>\r\n")},
        {"utf16le.xml", QByteArray("\xFF\xFE<\0a\0>\0S\0\xE3\0o\0 \0\xAC\x20<\0/\0a\0>\0\r\0\n\0<\0b\0/\0>\0", 38)},
        {"utf16be.xml", QByteArray("\xFE\xFF\0<\0a\0>\0S\0\xE3\0o\0 \x20\xAC\0<\0/\0a\0>\0\n\0<\0b\0/\0>", 36)},
    };
    for (const TCaso& c : Casos) {
        TLeitor l;
        EXPECT_TRUE(l.CarregarArquivo(Gravado(QString::fromLatin1(c.Nome), c.Bytes)));
        // All four files must end up as the same UTF-8 text: no mark left, line endings turned
        // into CR LF, and one added after the last line where it is missing. In the file without a
        // mark, byte 80 is the euro sign, as in Windows-1252.
        EXPECT_EQ(QString::fromUtf8(l.Arquivo), U("<a>São €</a>\r\n<b/>\r\n")) << c.Nome;
    }
    TLeitor vazio;
    // An empty file counts as loaded and gets no line ending added, while a missing one throws.
    EXPECT_TRUE(vazio.CarregarArquivo(Gravado(QStringLiteral("vazio.xml"), QByteArray())));
    EXPECT_TRUE(vazio.Arquivo.isEmpty());
    EXPECT_THROW(vazio.CarregarArquivo(QDir(TesteAmbiente::PastaTemporaria()).filePath(QStringLiteral("nenhum.xml"))),
                 EFOpenError);

    QByteArray dados = DocumentoNFe;
    QBuffer buffer(&dados);
    TLeitor fluxo;
    // The buffer is passed unopened, and the result must equal the input byte for byte, the
    // two-byte ã included.
    EXPECT_TRUE(fluxo.CarregarArquivo(buffer));
    EXPECT_EQ(fluxo.Arquivo, DocumentoNFe);
}

}  // namespace LeitorTestCasos

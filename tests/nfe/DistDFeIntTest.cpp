// The distribution request, and answers whose documents python3 packed with
// gzip, zlib and zip and encoded in Base64.
#include "Ambiente.h"
#include "DistDFeInt.h"
#include "EventoNFeTeste.h"
#include "ProcNFe.h"
#include "RetDistDFeInt.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

using namespace EventoNFeTeste;

namespace {
// Builds a request that is complete except for what to ask for; each test then sets an NSU, a last
// NSU or a key. The last two names passed are the tags that GerarXML puts around a key.
std::unique_ptr<TDistDFeInt> PedidoNFe(const QString& Versao = QStringLiteral("1.01"))
{
    auto D = std::make_unique<TDistDFeInt>(Versao, NAME_SPACE_NFE, QStringLiteral("nfeDadosMsg"),
                                           QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    D->tpAmb = taHomologacao;
    D->cUFAutor = 35;
    D->CNPJCPF = QStringLiteral("11222333000181");
    return D;
}

// The schema starts at distDFeInt, so the message wrapper has to come off before validation. The
// work is done on a copy and the request keeps its own text.
QByteArray SemMensagem(const QByteArray& Xml)
{
    QByteArray s = Xml;
    s.replace("<nfeDadosMsg>", "");
    s.replace("</nfeDadosMsg>", "");
    return s;
}

// Writes the documents doc1.xml ... beside resposta.xml, whose docZip hold
// them packed by Modos (gzip, zlib, zip, ruim = damaged Base64).
const char* GeradorPython = R"PY(
import base64, gzip, io, sys, zipfile, zlib
docs = [l.rstrip('\n') for l in open('docs.txt', encoding='utf-8') if l.strip()]
modos = sys.argv[1].split(',')
esquemas = sys.argv[2].split(',')
zips = []
for i, (doc, modo, esquema) in enumerate(zip(docs, modos, esquemas), start=1):
    dados = doc.encode('utf-8')
    open('doc%d.xml' % i, 'wb').write(dados)
    if modo == 'gzip':
        pac = gzip.compress(dados)
    elif modo == 'zlib':
        pac = zlib.compress(dados)
    elif modo == 'zip':
        b = io.BytesIO()
        with zipfile.ZipFile(b, 'w', zipfile.ZIP_DEFLATED) as z:
            z.writestr('doc.xml', dados)
        pac = b.getvalue()
    b64 = base64.b64encode(pac).decode() if modo != 'ruim' else 'H4sI@@@@'
    zips.append('<docZip NSU="%015d" schema="%s">%s</docZip>' % (100 + i, esquema, b64))
resp = ('<?xml version="1.0" encoding="UTF-8"?><retDistDFeInt versao="1.01" '
        'xmlns="http://www.portalfiscal.inf.br/nfe"><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat>'
        '<xMotivo>Documento localizado</xMotivo><dhResp>2024-03-15T10:00:00-03:00</dhResp>'
        '<ultNSU>000000000000104</ultNSU><maxNSU>000000000000200</maxNSU>' +
        ('<loteDistDFeInt>' + ''.join(zips) + '</loteDistDFeInt>' if zips else '') + '</retDistDFeInt>')
open('resposta.xml', 'w', encoding='utf-8').write(resp)
)PY";

// Resposta sets this on each call, so a test that needs the source documents has to read them
// before it asks for another answer.
QString Pasta;

// The answer made by python3 from the documents; Pasta holds the files.
QString Resposta(const QStringList& Docs, const QString& Modos, const QString& Esquemas)
{
    Pasta = TesteAmbiente::PastaNova(QStringLiteral("dist-dfe"));
    TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("gera.py"), GeradorPython);
    // The script takes one document per line and skips blank lines, so a document must not contain
    // a line break. An empty list leaves one blank line, which the script reads as no documents.
    TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("docs.txt"), Docs.join(u'\n').toUtf8() + '\n');
    // The quotes keep an empty list as an argument; without them the script would find no second
    // argument and stop. The script pairs documents, modes and schemas and ends at the shortest
    // list, so a missing mode would silently drop a document.
    TesteAmbiente::Sh(Pasta, QStringLiteral("/usr/bin/python3 gera.py '%1' '%2'").arg(Modos, Esquemas));
    return Pasta + QStringLiteral("resposta.xml");
}

// A summary with a CPF instead of a CNPJ, an accented name and an escaped "&", so that reading has
// to decode UTF-8 as well as XML entities. It has no XML declaration, which the reader is expected
// to add.
QString ResNFe()
{
    return QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>") + Chave() +
           QStringLiteral("</chNFe><CPF>12345678909</CPF><xNome>José &amp; Filhos</xNome><IE>ISENTO</IE>"
                          "<dhEmi>2024-03-01T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.25</vNF>"
                          "<digVal>ZGlnZXN0</digVal><dhRecbto>2024-03-01T09:01:00-03:00</dhRecbto>"
                          "<nProt>135240000000010</nProt><cSitNFe>3</cSitNFe></resNFe>");
}

// This document brings its own XML declaration, the case in which a second one must not be put in
// front.
QString ResEvento()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resEvento versao=\"1.01\" "
                          "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ>"
                          "<chNFe>") +
           Chave() +
           QStringLiteral("</chNFe><dhEvento>2024-03-02T08:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
                          "<nSeqEvento>2</nSeqEvento><xEvento>Carta de Correção</xEvento>"
                          "<dhRecbto>2024-03-02T08:00:05-03:00</dhRecbto><nProt>135240000000011</nProt></resEvento>");
}

// A full note with its protocol, from which the reader has to build the same kind of summary as
// from resNFe. It uses another key, so values mixed up between documents would show. The date has
// no time, and the cancellation is given only by the protocol's cStat 101.
QString NFeProc()
{
    return QStringLiteral("<nfeProc versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe "
                          "versao=\"3.10\" Id=\"NFe") +
           Chave(55, 5) +
           QStringLiteral("\"><ide><tpNF>0</tpNF><dEmi>2024-03-03</dEmi></ide><emit><CNPJ>11444777000161</CNPJ>"
                          "<xNome>Fornecedor</xNome><IE>123456</IE></emit><total><ICMSTot><vNF>99.90</vNF>"
                          "</ICMSTot></total></infNFe></NFe><protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb>"
                          "<chNFe>") +
           Chave(55, 5) +
           QStringLiteral("</chNFe><dhRecbto>2024-03-03T11:00:00-03:00</dhRecbto><nProt>135240000000012</nProt>"
                          "<digVal>dmFs</digVal><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
                          "</infProt></protNFe></nfeProc>");
}

// The event and its answer both hold an infEvento, with different Ids and protocol numbers (ending
// in 10 and 13), so the test can tell whether the reader keeps the two blocks apart.
QString ProcEventoNFe()
{
    return QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento "
                          "versao=\"1.00\"><infEvento Id=\"ID110111") +
           Chave() +
           QStringLiteral("01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>") + Chave() +
           QStringLiteral("</chNFe><dhEvento>2024-03-04T12:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                          "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                          "<descEvento>Cancelamento</descEvento><nProt>135240000000010</nProt>"
                          "<xJust>Erro de digitação &lt;preço&gt;</xJust></detEvento></infEvento></evento>"
                          "<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000013\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento "
                          "registrado</xMotivo><chNFe>") +
           Chave() +
           QStringLiteral("</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1"
                          "</nSeqEvento><dhRegEvento>2024-03-04T12:00:10-03:00</dhRegEvento><nProt>135240000000013"
                          "</nProt></infEvento></retEvento></procEventoNFe>");
}

// Put before the expected text of a document that was packed without a declaration.
const QByteArray Declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}  // namespace

TEST(DistDFeInt, GrupoDeConsulta)
{
    // The rows fix the precedence: an NSU wins over a key, and a key wins over the last NSU. With
    // none of them the request asks from NSU zero. Numbers are padded to 15 digits, so "123"
    // becomes "000000000000123". "abc" still counts as an NSU and is written as zeros. A null
    // group stands for the key query, built below because the key comes from a function.
    const struct {
        const char* NSU;
        bool ComChave;
        const char* ultNSU;
        const char* Grupo;
    } Casos[] = {
        {"123", true, "", "<consNSU><NSU>000000000000123</NSU></consNSU>"},
        {"", false, "", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
        {"", false, "987654321098765", "<distNSU><ultNSU>987654321098765</ultNSU></distNSU>"},
        {"123456789012345", false, "", "<consNSU><NSU>123456789012345</NSU></consNSU>"},
        {"abc", false, "", "<consNSU><NSU>000000000000000</NSU></consNSU>"},
        {"", true, "55", nullptr},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.NSU);
        auto D = PedidoNFe();
        D->NSU = QString::fromLatin1(c.NSU);
        D->ultNSU = QString::fromLatin1(c.ultNSU);
        if (c.ComChave)
            D->Chave = Chave();
        // The alerts are printed on failure, since they hold the reason that the plain result does
        // not give.
        EXPECT_TRUE(D->GerarXML()) << D->Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QByteArray Grupo = c.Grupo ? QByteArray(c.Grupo) : "<consChNFe><chNFe>" + Chave().toLatin1() +
                                                                    "</chNFe></consChNFe>";
        // The whole text is compared, so tag order, attribute order and the lack of whitespace
        // between tags are all part of the check.
        EXPECT_EQ(D->Gerador.ArquivoFormatoXML,
                  "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2"
                  "</tpAmb><cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ>" +
                      Grupo + "</distDFeInt></nfeDadosMsg>");
        // The same XML is also validated against the schema; an empty rejection means it was
        // accepted. This catches an expected text above that is itself not valid.
        EXPECT_EQ(XmlTeste::Rejeicao(SemMensagem(D->Gerador.ArquivoFormatoXML),
                                     XmlTeste::EsquemaNFe(QStringLiteral("distDFeInt_v1.01.xsd"))),
                  QString());
    }

    // cUFAutor 0 is left out; a person asks with CPF; a broken key is an alert, the XML still written.
    auto D = PedidoNFe();
    D->cUFAutor = 0;
    D->CNPJCPF = QStringLiteral("123.456.789-09");
    D->Chave = Chave();
    // One digit short, the key can no longer be valid.
    D->Chave.chop(1);
    // False means that there were alerts, not that there is no XML: the checks below find the
    // message complete to its closing tag.
    EXPECT_FALSE(D->GerarXML());
    EXPECT_TRUE(D->Gerador.ListaDeAlertas.join(u'\n').contains(QStringLiteral("Chave do DFe inválida")));
    // The punctuation is removed and the 11 digits left select the CPF tag. It follows tpAmb
    // directly, which also shows that cUFAutor is absent.
    EXPECT_TRUE(D->Gerador.ArquivoFormatoXML.contains("<tpAmb>2</tpAmb><CPF>12345678909</CPF><consChNFe>"));
    EXPECT_TRUE(D->Gerador.ArquivoFormatoXML.endsWith("</consChNFe></distDFeInt></nfeDadosMsg>"));
    EXPECT_EQ(D->ObterNomeArquivo(), QStringLiteral("20240315100000-con-dist-dfe.xml"));
}

TEST(RetDistDFeInt, DocumentosDesempacotadosEResumidos)
{
    // Position ties everything together: each document takes the mode and schema at its own index,
    // and the checks below use the same index. The modes cover gzip, zlib and zip in one answer.
    const QStringList Docs{ResNFe(), ResEvento(), NFeProc(), ProcEventoNFe()};
    const QString Arquivo = Resposta(Docs, QStringLiteral("gzip,zlib,zip,gzip"),
                                     QStringLiteral("resNFe_v1.01.xsd,resEvento_v1.01.xsd,procNFe_v3.10.xsd,"
                                                    "procEventoNFe_v1.00.xsd"));
    TRetDistDFeInt R(QStringLiteral("NFe"));
    ASSERT_TRUE(R.LerXMLFromFile(Arquivo));
    EXPECT_EQ(R.versao, QStringLiteral("1.01"));
    EXPECT_EQ(R.cStat, 138);
    EXPECT_EQ(R.tpAmb, taHomologacao);
    EXPECT_EQ(R.ultNSU, QStringLiteral("000000000000104"));
    EXPECT_EQ(R.maxNSU, QStringLiteral("000000000000200"));
    EXPECT_EQ(R.dhResp, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // An assertion rather than an expectation, because the code below indexes four items.
    ASSERT_EQ(R.docZip.Count(), 4);

    // The schema attribute carries a version, as in "resNFe_v1.01.xsd", while the value read
    // stands for the kind of document alone.
    const TSchemaDFe Esquemas[] = {schresNFe, schresEvento, schprocNFe, schprocEventoNFe};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The script saved each document as packed, so the unpacked text can be compared with the
        // exact source bytes.
        const QByteArray Fonte = TesteAmbiente::LeArquivo(Pasta + QStringLiteral("doc%1.xml").arg(i + 1));
        const QByteArray Esperado = Fonte.startsWith("<?xml") ? Fonte : Declaracao + Fonte;
        EXPECT_EQ(R.docZip[i].XML.toUtf8(), Esperado);
        // The script counts from 1 and adds 100, so item 0 has NSU 101, padded to 15 digits.
        EXPECT_EQ(R.docZip[i].NSU, QStringLiteral("%1").arg(101 + i, 15, 10, QLatin1Char('0')));
        EXPECT_EQ(R.docZip[i].schema, Esquemas[i]);
    }

    // These references point into R's list, so they are used only before the list is cleared
    // further down.
    const TresDFe& Res = R.docZip[0].resDFe;
    EXPECT_EQ(Res.chDFe, Chave());
    EXPECT_EQ(Res.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(Res.xNome, QStringLiteral("José & Filhos"));
    EXPECT_EQ(Res.vNF, Currency::FromString(QStringLiteral("150.25")));
    EXPECT_EQ(Res.tpNF, tnSaida);
    // Here the state comes from cSitNFe 3 in the summary itself; the full note below reaches the
    // same value through its protocol.
    EXPECT_EQ(Res.cSitDFe, snCancelado);
    EXPECT_EQ(Res.nProt, QStringLiteral("135240000000010"));
    EXPECT_EQ(Res.dhRecbto, QDateTime(QDate(2024, 3, 1), QTime(9, 1)));

    const TresEvento& Ev = R.docZip[1].resEvento;
    EXPECT_EQ(Ev.cOrgao, 35);
    EXPECT_EQ(Ev.CNPJCPF, QStringLiteral("11222333000181"));
    // The document holds the number 110110, and the reader has to turn it into the enumeration
    // value.
    EXPECT_EQ(Ev.tpEvento, teCCe);
    EXPECT_EQ(Ev.nSeqEvento, 2);
    EXPECT_EQ(Ev.xEvento, QStringLiteral("Carta de Correção"));

    const TresDFe& Proc = R.docZip[2].resDFe;
    EXPECT_EQ(Proc.chDFe, Chave(55, 5));
    EXPECT_EQ(Proc.CNPJCPF, QStringLiteral("11444777000161"));
    // A date without a time is read as midnight.
    EXPECT_EQ(Proc.dhEmi, QDateTime(QDate(2024, 3, 3), QTime(0, 0)));
    EXPECT_EQ(Proc.tpNF, tnEntrada);
    // The expected amount is made from text because 99.90 has no exact binary floating-point form.
    EXPECT_EQ(Proc.vNF, Currency::FromString(QStringLiteral("99.90")));
    EXPECT_EQ(Proc.cSitDFe, snCancelado);
    EXPECT_EQ(Proc.digVal, QStringLiteral("dmFs"));

    const TprocEvento& P = R.docZip[3].procEvento;
    // The event's own Id must survive the reading of the answer, whose Id is checked separately
    // below.
    EXPECT_EQ(P.Id, QStringLiteral("ID110111") + Chave() + QStringLiteral("01"));
    EXPECT_EQ(P.chDFe, Chave());
    EXPECT_EQ(P.tpEvento, teCancelamento);
    EXPECT_EQ(P.verEvento, QStringLiteral("1.00"));
    EXPECT_EQ(P.detEvento.versao, QStringLiteral("1.00"));
    // The escaped angle brackets come back as plain characters, inside a text that also has
    // accents.
    EXPECT_EQ(P.detEvento.xJust, QStringLiteral("Erro de digitação <preço>"));
    EXPECT_EQ(P.RetinfEvento.Id, QStringLiteral("ID135240000000013"));
    EXPECT_EQ(P.RetinfEvento.cStat, 135);
    EXPECT_EQ(P.RetinfEvento.nProt, QStringLiteral("135240000000013"));

    // Assigning the list copies the items.
    TdocZipCollection Copia;
    Copia = R.docZip;
    // Clearing the source first shows that the copy holds its own items; the cStat checked below
    // lies two levels down, so nested data has to be copied too.
    R.docZip.Clear();
    ASSERT_EQ(Copia.Count(), 4);
    EXPECT_EQ(Copia[3].procEvento.RetinfEvento.cStat, 135);
}

TEST(RetDistDFeInt, SemDocumentosESemResposta)
{
    TRetDistDFeInt R(QStringLiteral("NFe"));
    // Without documents the script leaves out loteDistDFeInt altogether. The answer still reads
    // successfully, with its header fields filled and an empty list.
    ASSERT_TRUE(R.LerXMLFromFile(Resposta({}, QString(), QString())));
    EXPECT_EQ(R.docZip.Count(), 0);
    EXPECT_EQ(R.cStat, 138);

    TRetDistDFeInt Outra(QStringLiteral("NFe"));
    // The answer of another service has a different root, so reading returns false, but the text
    // received is still kept in XML.
    Outra.Leitor.Arquivo = "<retConsStatServ><cStat>107</cStat></retConsStatServ>";
    EXPECT_FALSE(Outra.LerXml());
    EXPECT_EQ(Outra.XML, Outra.Leitor.Arquivo);
}

TEST(RetDistDFeInt, Base64DanificadoLevantaEGuardaOsAnteriores)
{
    // The damaged document sits between two good ones, to show what happens on both sides of it.
    const QString Arquivo =
        Resposta({ResNFe(), ResNFe(), ResNFe()}, QStringLiteral("gzip,ruim,gzip"),
                 QStringLiteral("resNFe_v1.01.xsd,resNFe_v1.01.xsd,resNFe_v1.01.xsd"));
    TRetDistDFeInt R(QStringLiteral("NFe"));
    EXPECT_THROW(R.LerXMLFromFile(Arquivo), Exception);
    // Two items, not three: reading stops at the damaged one. The first stays fully read, and the
    // third is not reached.
    ASSERT_EQ(R.docZip.Count(), 2);
    EXPECT_EQ(R.docZip[0].resDFe.chDFe, Chave());
    // The failing item is already in the list with its NSU, schema and packed text, which lets a
    // caller tell which document failed. Its XML and summary stay empty because they are filled
    // only after unpacking.
    const TdocZipCollectionItem& Ruim = R.docZip[1];
    EXPECT_EQ(Ruim.NSU, QStringLiteral("000000000000102"));
    EXPECT_EQ(Ruim.schema, schresNFe);
    EXPECT_EQ(Ruim.InfZip, QStringLiteral("H4sI@@@@"));
    EXPECT_EQ(Ruim.XML, QString());
    EXPECT_EQ(Ruim.resDFe.chDFe, QString());
}

TEST(RetDistDFeInt, DescompactacaoPorCabecalho)
{
    // Damaged data of a known kind and an unknown kind both raise.
    EXPECT_THROW(DescompactarDFe(QByteArray("\x1f\x8b\x08\x00garbage", 12)), Exception);
    // The first two bytes are a zlib header, so the kind is recognized and the error comes from
    // the broken data after it.
    EXPECT_THROW(DescompactarDFe(QByteArray("\x78\x9c\x01\x02", 4)), Exception);
    // "PK" with bytes 3 and 4 opens a zip entry, but the data ends before the entry's header is
    // complete.
    EXPECT_THROW(DescompactarDFe(QByteArray("PK\x03\x04xx", 6)), Exception);
    // Plain XML matches none of the known headers and raises an error; it is not passed through as
    // if already unpacked.
    EXPECT_THROW(DescompactarDFe(QByteArray("<resNFe/>")), Exception);
}

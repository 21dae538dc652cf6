/*
 * Signs small NFe documents through a TDFeSSL set to OpenSSL and libxml2, then has two judges look
 * at the result: xmlsec, whose acceptance is an empty answer, and the facade's own
 * VerificarAssinatura. The key comes from a test PFX that the TAssinador constructor puts in
 * place. Further tests tamper with signed bytes, feed in broken XML and external entities, and
 * validate against schemas written to a temporary folder. Signing reports failure by throwing,
 * while verifying and validating return false and fill a message.
 */
#include "Ambiente.h"
#include "CertificadosTeste.h"
#include "DFeSSL.h"
#include "DFeTeste.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeXmlSignLibXml2TestCasos {

using CertificadosTeste::Certificado;
using CertificadosTeste::SenhaTeste;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// A facade ready to sign: libraries, PFX bytes and password are set in the constructor, so a test
// or loop round that makes a new one starts apart from earlier cases.
struct TAssinador {
    TDFeSSL SSL;
    TAssinador()
    {
        SSL.SetSSLCryptLib(cryOpenSSL);
        SSL.SetSSLXmlSignLib(xsLibXml2);
        SSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
        SSL.SetSenha(SenhaTeste());
    }
};

QString RejeicaoXmlSec(const QByteArray& Xml)
{
    return CertificadosTeste::RejeicaoXmlSec(Xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"));
}

// Carries a two-byte UTF-8 letter, an escaped ampersand and an empty element, which must come
// through signing unchanged.
const QByteArray Documento =
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\" versao=\"3.10\"><ide><cUF>35</cUF>"
    "<xNome>Caf\xC3\xA9 &amp; Cia</xNome><vazio></vazio></ide></infNFe></NFe>";
}  // namespace

TEST(DFeXmlSignLibXml2, DocumentosAssinadosConferemComXmlSec)
{
    // The indented case mixes CRLF, LF and a lone CR between elements, and these must vanish from
    // the output. The xsi case puts a second namespace in scope of infNFe. The last case has a
    // sibling after the signed element and a raw ampersand inside CDATA.
    struct TCaso {
        const char* Nome;
        QByteArray Xml;
    } Casos[] = {
        {"simples", Documento},
        {"indentado",
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n  <infNFe Id=\"NFe35\" versao=\"3.10\">\n    <ide>"
         "<cUF>35</cUF></ide>\r    <obs>linha</obs>\n  </infNFe>\n</NFe>\n"},
        {"xsi na raiz",
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<infNFe Id=\"NFe35\" versao=\"3.10\"><ide><cUF>35</cUF></ide></infNFe></NFe>"},
        // A line feed inside a text stays what was signed (written back as "&#10;").
        {"quebra de linha num texto",
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\" versao=\"3.10\"><obs>linha 1&#10;"
         "linha 2&#13;&#10;fim</obs></infNFe></NFe>"},
        {"com infNFeSupl",
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\" versao=\"3.10\"><a>1</a></infNFe>"
         "<infNFeSupl><qrCode><![CDATA[https://exemplo/?p=1&q=2]]></qrCode></infNFeSupl></NFe>"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        TAssinador A;
        const QByteArray Assinado = A.SSL.Assinar(Caso.Xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_FALSE(Assinado.contains('\n') || Assinado.contains('\r'));
        EXPECT_FALSE(Assinado.startsWith("<?xml"));
        // The signature becomes the last child of the root, behind infNFeSupl where there is one.
        EXPECT_TRUE(Assinado.endsWith("</Signature></NFe>")) << Assinado.right(80).data();
        EXPECT_TRUE(Assinado.contains("<Reference URI=\"#NFe35\">"));
        EXPECT_EQ(RejeicaoXmlSec(Assinado), QString());
        if (Caso.Xml.contains("&#10;"))
            EXPECT_TRUE(Assinado.contains("<obs>linha 1&#10;linha 2&#13;&#10;fim</obs>")) << Assinado.data();
        // Starts as "x" so that an empty text afterwards proves the call cleared it.
        QString Msg = U("x");
        EXPECT_TRUE(A.SSL.VerificarAssinatura(Assinado, Msg, QStringLiteral("infNFe"))) << Msg.toStdString();
        EXPECT_EQ(Msg, QString());
        // Signing used the shop's certificate; after a verification the facade holds none.
        EXPECT_FALSE(A.SSL.CertificadoLido());
    }
}

TEST(DFeXmlSignLibXml2, AssinarDeNovoTrocaAAssinatura)
{
    TAssinador A;
    const QByteArray Uma = A.SSL.Assinar(Documento, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // Empty elements stay a start and an end tag; the CDATA-free text is kept as written.
    EXPECT_TRUE(Uma.contains("<vazio></vazio>"));
    EXPECT_TRUE(Uma.contains("Caf\xC3\xA9 &amp; Cia"));
    const QByteArray Duas = A.SSL.Assinar(Uma, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_EQ(Duas.count("<Signature xmlns="), 1);
    // Byte equality holds because the old signature lies outside infNFe, so the digest is the
    // same, and because the signature value has no random part.
    EXPECT_EQ(Duas, Uma);
    EXPECT_EQ(RejeicaoXmlSec(Duas), QString());
}

TEST(DFeXmlSignLibXml2, DeclaracaoDaEntrada)
{
    TAssinador A;
    const QByteArray Utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Single quotes and lower case, to show that a UTF-8 declaration is returned as written and
    // not rebuilt.
    const QByteArray Utf8Minusculo = "<?xml version='1.0' encoding='utf-8'?>";
    struct TCaso {
        QByteArray Declaracao;
        // What must stand before the root. A UTF-8 declaration is repeated and an absent one stays
        // absent; the ISO-8859-1 one is dropped, which leaves the UTF-8 bytes to be read by XML's
        // default encoding.
        QByteArray Saida;
    } Casos[] = {
        {Utf8, Utf8},
        {Utf8Minusculo, Utf8Minusculo},
        {"", ""},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", ""},
    };
    for (const TCaso& Caso : Casos) {
        const QByteArray Assinado =
            A.SSL.Assinar(Caso.Declaracao + Documento, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_TRUE(Assinado.startsWith(Caso.Saida + "<NFe ")) << Assinado.left(80).data();
        EXPECT_EQ(RejeicaoXmlSec(Assinado), QString());
    }
}

TEST(DFeXmlSignLibXml2, AlteracoesDescobertas)
{
    TAssinador A;
    const QByteArray Assinado = A.SSL.Assinar(Documento, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    QByteArray Conteudo = Assinado;
    // Changes signed content but leaves SignedInfo alone: the digest no longer fits, although the
    // signature value still does.
    Conteudo.replace("<cUF>35</cUF>", "<cUF>36</cUF>");
    QByteArray Valor = Assinado;
    // The tag has 16 characters, so 20 lands on the fifth Base64 character of the value, inside
    // the data and clear of the padding at its end.
    const qsizetype Pos = Valor.indexOf("<SignatureValue>") + 20;
    Valor[Pos] = Valor[Pos] == 'A' ? 'B' : 'A';

    struct TCaso {
        const char* Nome;
        QByteArray Xml;
        // The digest mismatch is named with its element; a bad signature value gives false with an
        // empty message.
        QString Msg;
    } Casos[] = {
        {"conteúdo", Conteudo, U("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado")},
        {"valor da assinatura", Valor, QString()},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // Loaded beforehand so that CertificadoLido being false below shows that a failed
        // verification drops it too.
        A.SSL.CarregarCertificado();
        QString Msg = U("x");
        EXPECT_FALSE(A.SSL.VerificarAssinatura(Caso.Xml, Msg, QStringLiteral("infNFe")));
        EXPECT_EQ(Msg, Caso.Msg);
        EXPECT_FALSE(A.SSL.CertificadoLido());
        EXPECT_NE(RejeicaoXmlSec(Caso.Xml), QString());
    }
    // The next signature loads the shop's certificate again.
    EXPECT_EQ(A.SSL.Assinar(Documento, QStringLiteral("NFe"), QStringLiteral("infNFe")), Assinado);
}

TEST(DFeXmlSignLibXml2, ErrosDeAssinatura)
{
    TAssinador A;
    // The first text leaves two elements open and fails in the parser; the second parses but has
    // no infNFe to sign.
    struct TCaso {
        QByteArray Xml;
        const char* inf;
        QString Erro;
    } Casos[] = {
        {"<NFe><infNFe Id=\"1\">", "infNFe", U("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")},
        {"<NFe><outro Id=\"1\"/></NFe>", "infNFe", U("Erro ao selecionar os elementos do XML.")},
    };
    for (const TCaso& Caso : Casos)
        EXPECT_EQ(ErroDe([&] { A.SSL.Assinar(Caso.Xml, QStringLiteral("NFe"), U(Caso.inf)); }), Caso.Erro);
}

TEST(DFeXmlSignLibXml2, EntidadesExternasNuncaLidas)
{
    const QString Segredo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/segredo.txt");
    TesteAmbiente::EscreveArquivo(Segredo, "SEGREDO-DO-SISTEMA");
    const QByteArray Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY e SYSTEM \"file://" +
                           Segredo.toUtf8() + "\">]><NFe><infNFe Id=\"NFe1\"><x>&e;</x></infNFe></NFe>";
    // This schema is sound and declares NFe, so the refusal by Validar comes from the document.
    const QString Esquema = TesteAmbiente::PastaTemporaria() + QStringLiteral("/qualquer.xsd");
    TesteAmbiente::EscreveArquivo(Esquema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                           "<xs:element name=\"NFe\"/></xs:schema>");
    TAssinador A;
    QString Respostas = ErroDe([&] { A.SSL.Assinar(Xml, QStringLiteral("NFe"), QStringLiteral("infNFe")); });
    EXPECT_EQ(Respostas, U("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
    QString Msg;
    EXPECT_FALSE(A.SSL.Validar(Xml, Esquema, Msg));
    Respostas += Msg;
    EXPECT_FALSE(A.SSL.VerificarAssinatura(Xml, Msg, QStringLiteral("infNFe")));
    Respostas += Msg;
    EXPECT_FALSE(Respostas.contains(QStringLiteral("SEGREDO")));
    EXPECT_EQ(Msg, U("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
}

TEST(DFeXmlSignLibXml2, ValidarContraEsquema)
{
    const QString Pasta = TesteAmbiente::PastaTemporaria();
    const QString Esquema = Pasta + QStringLiteral("/nota.xsd");
    TesteAmbiente::EscreveArquivo(Esquema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                           "<xs:element name=\"nota\"><xs:complexType><xs:sequence>"
                                           "<xs:element name=\"valor\" type=\"xs:decimal\"/>"
                                           "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    const QString Quebrado = Pasta + QStringLiteral("/quebrado.xsd");
    TesteAmbiente::EscreveArquivo(Quebrado, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
    const QString NaoEsquema = Pasta + QStringLiteral("/nao-esquema.xsd");
    TesteAmbiente::EscreveArquivo(NaoEsquema, "<nada/>");

    struct TCaso {
        QByteArray Xml;
        QString ArqSchema;
        bool Valido;
        // Schema errors are joined by CRLF, with the number and text of each; a document that does
        // not parse gives one line instead.
        QString Msg;
    } Casos[] = {
        {"<nota><valor>1.50</valor></nota>", Esquema, true, QString()},
        {"<nota><valor>abc</valor></nota>", Esquema, false,
         U("1824 - Element 'valor': 'abc' is not a valid value of the atomic type 'xs:decimal'.")},
        {"<nota><valor>1</valor>", Esquema, false, U("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")},
        // Every failing field is named, not only the last one.
        {"<nota><valor>abc</valor><valor>x</valor></nota>", Esquema, false,
         U("1824 - Element 'valor': 'abc' is not a valid value of the atomic type 'xs:decimal'.\r\n"
           "1871 - Element 'valor': This element is not expected.")},
        {"<nota><valor>1</valor></nota>", Quebrado, false, U("Erro: Schema inválido")},
        {"<nota><valor>1</valor></nota>", NaoEsquema, false, U("Erro: Schema inválido")},
    };
    TAssinador A;
    for (const TCaso& Caso : Casos) {
        QString Msg = U("x");
        EXPECT_EQ(A.SSL.Validar(Caso.Xml, Caso.ArqSchema, Msg), Caso.Valido) << Caso.Xml.data();
        EXPECT_EQ(Msg, Caso.Msg);
    }
}

}  // namespace DFeXmlSignLibXml2TestCasos

/*
 * Signs on a test token with the two MSXML-style signers, xsMsXml and xsMsXmlCapicom, and has both
 * xmlsec and the facade judge the result. The fixture sets the PKCS#11 module before a token test
 * and clears it after, and Prepara, which picks the certificate by serial number, relies on that.
 * Tests without the fixture cover what needs no key: the default signature path and prefixes,
 * schema validation, and verification that stops before a certificate is read.
 */
#include "Ambiente.h"
#include "CertificadosPKCS11.h"
#include "DFeTeste.h"
#include "DFeXmlSignMsXml.h"
#include "TokenTeste.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeXmlSignMsXmlTestCasos {

using CertificadosTeste::Certificado;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");
const QString DS = QStringLiteral("xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"");

// Has a declaration, CRLF with indentation, and a short empty tag, so the output shows what
// signing rewrites: the breaks go and <vazio/> becomes a start and an end tag.
const QByteArray Documento =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<doc xmlns=\"urn:teste\">\r\n  <infDoc Id=\"ID123\">"
    "<nome>Ação &amp; cia</nome><vazio/></infDoc>\r\n</doc>";
const QByteArray SemId = "<doc><dados><nome>Ação</nome></dados></doc>";

// A facade on "TOKEN A" with one of the two signers.
void Prepara(TDFeSSL& SSL, TSSLCryptLib Crypt, TSSLXmlSignLib Assinador)
{
    SSL.SetSSLCryptLib(Crypt);
    SSL.SetSSLXmlSignLib(Assinador);
    SSL.SetNumeroSerie(TokenTeste::SerieEmpresa());
    // With a token the password is its PIN, not that of a PFX.
    SSL.SetSenha(TokenTeste::PinTeste());
}

// The module setting outlives the test object, so TearDown empties it; otherwise later tests would
// still reach the token.
struct TTokenTeste : ::testing::Test {
    void SetUp() override { CertificadosPKCS11::DefineModulo(TokenTeste::Modulo()); }
    void TearDown() override { CertificadosPKCS11::DefineModulo(QString()); }
};
using TMsXmlTeste = TTokenTeste;

// Pairs a signer with the crypt library it runs on; FalhasDeAssinatura shows xsMsXmlCapicom
// refusing cryOpenSSL and cryWinCrypt.
struct TAssinador {
    const char* Nome;
    TSSLCryptLib Crypt;
    TSSLXmlSignLib Assinador;
} const Assinadores[] = {
    {"MsXml", cryWinCrypt, xsMsXml},
    {"MsXmlCapicom", cryCapicom, xsMsXmlCapicom},
};
}  // namespace

TEST(DFeXmlSignMsXml, PadroesDoNoEDosPrefixos)
{
    struct TCaso {
        // An empty node becomes ".//ds:Signature". The ds declaration is put in front, with a
        // blank, unless the text already holds it; a node given is kept.
        QString No, Espacos, NoEsperado, EspacosEsperados;
    } Casos[] = {
        {{}, {}, U(".//ds:Signature"), DS},
        {U("//x:Sig"), DS, U("//x:Sig"), DS},
        {{}, U("xmlns:nfe='http://www.portalfiscal.inf.br/nfe'"), U(".//ds:Signature"),
         DS + U(" xmlns:nfe='http://www.portalfiscal.inf.br/nfe'")},
        {{}, DS + U(" xmlns:a=\"urn:a\""), U(".//ds:Signature"), DS + U(" xmlns:a=\"urn:a\"")},
        // The ds prefix declared with the other quote is not the declaration.
        {{}, U("xmlns:ds='http://www.w3.org/2000/09/xmldsig#'"), U(".//ds:Signature"),
         DS + U(" xmlns:ds='http://www.w3.org/2000/09/xmldsig#'")},
    };
    // Taken by value because PadroesAssinaturaMsXml rewrites both arguments in place.
    for (TCaso Caso : Casos) {
        PadroesAssinaturaMsXml(Caso.No, Caso.Espacos);
        EXPECT_EQ(Caso.No, Caso.NoEsperado);
        EXPECT_EQ(Caso.Espacos, Caso.EspacosEsperados);
    }
}

TEST_F(TMsXmlTeste, AssinaNoTokenEConfereComXmlSec)
{
    for (const TAssinador& A : Assinadores) {
        SCOPED_TRACE(A.Nome);
        TDFeSSL SSL;
        Prepara(SSL, A.Crypt, A.Assinador);
        // Another prefix's declaration gets the ds one: the default node is still found.
        const QByteArray Assinado = SSL.Assinar(Documento, U("doc"), U("infDoc"), QString(), U("xmlns:t='urn:teste'"));
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, U("urn:teste:infDoc")), QString());
        EXPECT_TRUE(Assinado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc"));
        EXPECT_FALSE(Assinado.contains('\n') || Assinado.contains('\r'));
        EXPECT_TRUE(Assinado.contains("<vazio></vazio>"));
        EXPECT_TRUE(Assinado.contains("<Reference URI=\"#ID123\">"));
        EXPECT_EQ(Assinado.count("<X509Certificate>"), 1);
        // The certificate must be one unbroken Base64 text equal to the facade's own copy.
        EXPECT_TRUE(Assinado.contains("<X509Certificate>" + SSL.DadosCertificado().DERBase64.toLatin1() +
                                      "</X509Certificate>"));
        QString Msg;
        EXPECT_TRUE(SSL.VerificarAssinatura(Assinado, Msg)) << Msg.toStdString();

        // One character changed in the signed element.
        QByteArray Alterado = Assinado;
        Alterado.replace("cia</nome>", "Cia</nome>");
        EXPECT_FALSE(SSL.VerificarAssinatura(Alterado, Msg));
        EXPECT_FALSE(CertificadosTeste::RejeicaoXmlSec(Alterado, U("urn:teste:infDoc")).isEmpty());

        // Signed again: the template there is filled, not doubled.
        const QByteArray DeNovo = SSL.Assinar(Assinado, U("doc"), U("infDoc"));
        // The blank in the search text keeps SignatureValue and SignatureMethod out of the count.
        EXPECT_EQ(DeNovo.count("<Signature "), 1);
        EXPECT_EQ(DeNovo.count("<X509Certificate>"), 1);
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(DeNovo, U("urn:teste:infDoc")), QString());

        // No Id to refer to: the whole document.
        const QByteArray Inteiro = SSL.Assinar(SemId, U("doc"), U("dados"));
        EXPECT_TRUE(Inteiro.contains("<Reference URI=\"\">"));
        // No element is named to xmlsec, since an empty URI needs no Id lookup.
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Inteiro, QString()), QString());
        EXPECT_TRUE(SSL.VerificarAssinatura(Inteiro, Msg)) << Msg.toStdString();
    }
}

TEST_F(TMsXmlTeste, FalhasDeAssinatura)
{
    struct TCaso {
        const char* Nome;
        TSSLCryptLib Crypt;
        TSSLXmlSignLib Assinador;
        QByteArray Xml;
        QString No;
        // Compared as a beginning, since more text may follow. In the broken case the signature
        // template already stands before </doc>: "<doc><a></doc>" turns into "<doc><a><Signature",
        // so it is inserted as text before parsing.
        QString Erro;
    } Casos[] = {
        {"CAPICOM com OpenSSL", cryOpenSSL, xsMsXmlCapicom, Documento, {},
         U("Erro de configuração. SSLCryptClass não é TDFeCapicom")},
        {"CAPICOM com o store", cryWinCrypt, xsMsXmlCapicom, Documento, {},
         U("Erro de configuração. SSLCryptClass não é TDFeCapicom")},
        {"nó que não existe", cryWinCrypt, xsMsXml, Documento, U("//ds:Outro"),
         U("Erro ao encontrar nó para Assinatura")},
        {"nó que não existe, CAPICOM", cryCapicom, xsMsXmlCapicom, Documento, U("//ds:Outro"),
         U("É preciso carregar o template antes de assinar.")},
        {"texto quebrado", cryWinCrypt, xsMsXml, "<doc><a></doc>", {},
         U("Não foi possível carregar XML\r\n<doc><a>") +
             U("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        TDFeSSL SSL;
        Prepara(SSL, Caso.Crypt, Caso.Assinador);
        // OpenSSL takes its certificate from a PFX here, so the PIN from Prepara must be replaced
        // afterwards by the PFX password.
        if (Caso.Crypt == cryOpenSSL) {
            SSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
            SSL.SetSenha(CertificadosTeste::SenhaTeste());
        }
        const QString Erro = ErroDe([&] { SSL.Assinar(Caso.Xml, U("doc"), U("infDoc"), Caso.No); });
        EXPECT_TRUE(Erro.startsWith(Caso.Erro)) << Erro.toStdString();
    }
}

TEST(DFeXmlSignMsXml, ValidarEVerificarSemAssinaturaUtil)
{
    TDFeSSL SSL;
    SSL.SetSSLXmlSignLib(xsMsXml);
    const QString Esquema = TesteAmbiente::PastaTemporaria() + QStringLiteral("/msxml-doc.xsd");
    // The element doc is typed xs:int, so "12" passes and "doze" does not.
    TesteAmbiente::EscreveArquivo(Esquema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                           "<xs:element name=\"doc\" type=\"xs:int\"/></xs:schema>");
    QString Msg;
    EXPECT_TRUE(SSL.Validar("<doc>12</doc>", Esquema, Msg));
    EXPECT_EQ(Msg, QString());
    EXPECT_FALSE(SSL.Validar("<doc>doze</doc>", Esquema, Msg));
    EXPECT_TRUE(Msg.contains(U("doze"))) << Msg.toStdString();
    // <a> is closed by </doc>, which leaves doc open at the end. The second line "<a></doc>" has
    // nine characters, so the parser stops at position 10.
    EXPECT_FALSE(SSL.Validar("<doc>\n<a></doc>", Esquema, Msg));
    // The parser's last error, where it stopped.
    EXPECT_EQ(Msg, U("Não foi possível carregar o arquivo.\r\nErr: 77, Lin: 2, Pos: 10 - Premature end of data in tag "
                     "doc line 1"));

    // Has the shape of a signature but an empty KeyInfo, so verification gets past loading and the
    // node search before failing.
    const QByteArray SemX509 = "<doc><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/>"
                               "<SignatureValue>AA==</SignatureValue><KeyInfo/></Signature></doc>";
    struct TCaso {
        QByteArray Xml;
        QString No;
        QString Erro;
    } Casos[] = {
        {SemX509, {}, U("Erro ao ler <X509Data> da Assinatura")},
        {"<doc/>", {}, U("Não foi possível ler o nó de Assinatura (.//ds:Signature)")},
        {"<doc>", {}, U("Não foi possível carregar o arquivo.")},
        {SemX509, U("//ds:Sig"), U("Não foi possível ler o nó de Assinatura (//ds:Sig)")},
    };
    // The messages follow the steps in order: load the text, find the node, read X509Data. SemX509
    // with "//ds:Sig" stops at the second and does not reach the third.
    for (const TCaso& Caso : Casos) {
        EXPECT_FALSE(SSL.VerificarAssinatura(Caso.Xml, Msg, QString(), Caso.No));
        EXPECT_EQ(Msg, Caso.Erro);
    }
}

}  // namespace DFeXmlSignMsXmlTestCasos

/*
 * Checks the XML signature block that TSignature writes, comparing it byte for byte with a
 * template and having xmllint judge it against the schema. The fixture fills the four fields
 * before each test, GerarXML writes the block into Gerador.ArquivoFormatoXML, and Bloco builds the
 * expected text from the same values. The return value is read together with
 * Gerador.ListaDeAlertas: the call answers true when that list is empty, while the block is
 * written in either case.
 */
#include "Signature.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SignatureTestCasos {

namespace {
// A 44-digit key shared by Bloco and SetUp, so that the expected and the written Reference URI
// agree.
const QString Chave = QStringLiteral("35190311222333000181650010000001231123456780");

// The block with its three Base64 values in place of %1, %2 and %3.
QByteArray Bloco(const char* Digest, const char* Assinatura, const char* Certificado)
{
    // The four values go in through a single arg call, which fills all places in one pass; a
    // percent sign inside a value would not be taken for another place.
    return QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                          "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                          "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                          "<Reference URI=\"#NFe%4\"><Transforms>"
                          "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                          "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                          "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                          "<DigestValue>%1</DigestValue></Reference></SignedInfo>"
                          "<SignatureValue>%2</SignatureValue>"
                          "<KeyInfo><X509Data><X509Certificate>%3</X509Certificate></X509Data></KeyInfo></Signature>")
        .arg(QString::fromLatin1(Digest), QString::fromLatin1(Assinatura), QString::fromLatin1(Certificado), Chave)
        .toUtf8();
}

struct TSignatureTeste : ::testing::Test {
    TSignature Assinatura;
    void SetUp() override
    {
        // The leading "#NFe" is part of the field: the expected block has the same prefix before
        // the key, so the URI is given here in full.
        Assinatura.URI = QStringLiteral("#NFe") + Chave;
        Assinatura.DigestValue = QStringLiteral("ZGlnZXN0bw==");
        Assinatura.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
        Assinatura.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    }
};
}  // namespace

TEST_F(TSignatureTeste, BlocoValidoNoEsquemaDaAssinatura)
{
    EXPECT_TRUE(Assinatura.GerarXML());
    EXPECT_EQ(Assinatura.Gerador.ArquivoFormatoXML, Bloco("ZGlnZXN0bw==", "YXNzaW5hdHVyYQ==", "Y2VydGlmaWNhZG8="));
    EXPECT_TRUE(Assinatura.Gerador.ListaDeAlertas.isEmpty());
    // An empty string is Rejeicao's way of saying accepted, hence the comparison with QString()
    // here and its opposite below.
    EXPECT_EQ(XmlTeste::Rejeicao(Assinatura.Gerador.ArquivoFormatoXML,
                                 XmlTeste::EsquemaNFe(QStringLiteral("xmldsig-core-schema_v1.01.xsd"))),
              QString());
    // The schema fixes the algorithms: another one is refused.
    EXPECT_NE(XmlTeste::Rejeicao(Assinatura.Gerador.ArquivoFormatoXML.replace("rsa-sha1", "rsa-sha256"),
                                 XmlTeste::EsquemaNFe(QStringLiteral("xmldsig-core-schema_v1.01.xsd"))),
              QString());

    // A second block replaces the first.
    EXPECT_TRUE(Assinatura.GerarXML());
    // The replace above changed the stored block itself to rsa-sha256, so this equality also shows
    // that the second call writes everything anew instead of keeping or extending the old text.
    EXPECT_EQ(Assinatura.Gerador.ArquivoFormatoXML, Bloco("ZGlnZXN0bw==", "YXNzaW5hdHVyYQ==", "Y2VydGlmaWNhZG8="));
}

TEST_F(TSignatureTeste, ValorVazioSemFormaResumidaESemAlerta)
{
    // Empty values must come out as an opening and a closing tag, not as the short form with a
    // slash. They are not treated as missing either, so no alert appears.
    Assinatura.DigestValue.clear();
    Assinatura.SignatureValue.clear();
    EXPECT_TRUE(Assinatura.GerarXML());
    EXPECT_EQ(Assinatura.Gerador.ArquivoFormatoXML, Bloco("", "", "Y2VydGlmaWNhZG8="));
    // The option is still off after the call.
    EXPECT_FALSE(Assinatura.Gerador.Opcoes.TagVaziaNoFormatoResumido);
    EXPECT_TRUE(Assinatura.Gerador.ListaDeAlertas.isEmpty());
}

TEST_F(TSignatureTeste, CertificadoLongoUmAlertaEBlocoInteiro)
{
    // 1200 characters exceed the size allowed for the certificate. That costs one alert and a
    // false return, yet the value is written uncut.
    const QByteArray Certificado(1200, 'A');
    Assinatura.X509Certificate = QString::fromLatin1(Certificado);
    // A known format makes the alert text predictable: identifier, tag, description and message
    // each land in their place.
    Assinatura.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%/%TAG%(%DESCRICAO%) - %MSG%");
    EXPECT_FALSE(Assinatura.GerarXML());
    EXPECT_EQ(Assinatura.Gerador.ArquivoFormatoXML, Bloco("ZGlnZXN0bw==", "YXNzaW5hdHVyYQ==", Certificado.constData()));
    ASSERT_EQ(Assinatura.Gerador.ListaDeAlertas.size(), 1);
    // Only the start is compared, because the message goes on with the long value itself.
    EXPECT_TRUE(Assinatura.Gerador.ListaDeAlertas[0].startsWith(
        QStringLiteral("XS21/X509Certificate(X509 Certificate) - Tamanho maior que o máximo permitido [AAA")));
}

TEST_F(TSignatureTeste, AlertasAnterioresFicamEDecidemAResposta)
{
    // The answer depends on the whole alert list, not on this block alone: an entry left from
    // before gives false although the block adds none. GerarXML does not clear the list, so the
    // caller must do so between uses.
    Assinatura.Gerador.ListaDeAlertas.append(QStringLiteral("anterior"));
    EXPECT_FALSE(Assinatura.GerarXML());
    EXPECT_EQ(Assinatura.Gerador.ListaDeAlertas, QStringList{QStringLiteral("anterior")});
    EXPECT_EQ(Assinatura.Gerador.ArquivoFormatoXML, Bloco("ZGlnZXN0bw==", "YXNzaW5hdHVyYQ==", "Y2VydGlmaWNhZG8="));
}

TEST_F(TSignatureTeste, ClearEAssign)
{
    TSignature Copia;
    Copia.Assign(Assinatura);
    EXPECT_EQ(Copia.URI, Assinatura.URI);
    EXPECT_EQ(Copia.DigestValue, Assinatura.DigestValue);
    EXPECT_EQ(Copia.SignatureValue, Assinatura.SignatureValue);
    EXPECT_EQ(Copia.X509Certificate, Assinatura.X509Certificate);
    Assinatura.Clear();
    EXPECT_TRUE(Assinatura.URI.isEmpty() && Assinatura.DigestValue.isEmpty() && Assinatura.SignatureValue.isEmpty() &&
                Assinatura.X509Certificate.isEmpty());
    // The source has been cleared by now, so this shows that Assign copied the value and left no
    // tie between the two objects.
    EXPECT_EQ(Copia.DigestValue, QStringLiteral("ZGlnZXN0bw=="));
}

}  // namespace SignatureTestCasos

// The fixture documents signed with a test certificate and judged by outside
// tools: xmlsec1 checks the signature, xmllint and the facade the schema.
#include "CertificadosPKCS11.h"
#include "CertificadosTeste.h"
#include "DFeSSL.h"
#include "NFeFixturas.h"
#include "NFeW.h"
#include "TokenTeste.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

using CertificadosTeste::Certificado;

namespace {
// Monta fills the document for the layout version given as its second argument.
struct TFixtura {
    const char* Nome;
    void (*Monta)(TNFe&, double);
    const char* Fim;  // how the signed document ends
};
// The signature follows infNFe directly, except in the NFCe, where infNFeSupl stands between them.
const TFixtura Fixturas[] = {
    {"RegimeNormal", NFeFixturas::RegimeNormal, "</infNFe><Signature"},
    {"SimplesNacional", NFeFixturas::SimplesNacional, "</infNFe><Signature"},
    {"NFCe", NFeFixturas::NFCe, "</infNFeSupl><Signature"},
};

using TAssinaturaNFeTeste = TNFeFixturasTeste;
}  // namespace

TEST_F(TAssinaturaNFeTeste, FixturasAssinadasConferemEValidam)
{
    // One SSL object signs all three fixtures, so its loaded certificate is reused from one
    // document to the next.
    TDFeSSL SSL;
    SSL.SetSSLCryptLib(cryOpenSSL);
    SSL.SetSSLXmlSignLib(xsLibXml2);
    SSL.SetDadosPFX(Certificado(ctEmpresa).PfxLegado);
    SSL.SetSenha(CertificadosTeste::SenhaTeste());
    const QString Esquema = XmlTeste::EsquemaNFe(QStringLiteral("nfe_v3.10.xsd"));
    for (const TFixtura& f : Fixturas) {
        SCOPED_TRACE(f.Nome);
        TNFe NFe;
        TNFeW W(NFe);
        f.Monta(NFe, 3.10);
        ASSERT_TRUE(W.GerarXml()) << W.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QByteArray Xml = W.Gerador.ArquivoFormatoXML;
        // Makes sure that any signature found below was put there by Assinar.
        ASSERT_FALSE(Xml.contains("<Signature"));

        const QByteArray Assinado = SSL.Assinar(Xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // The helpers return the reason for a refusal, so an empty string means accepted. The
        // second argument names the element, with its namespace, that the signature's reference
        // points to.
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe")),
                  QString());
        EXPECT_EQ(XmlTeste::Rejeicao(Assinado, Esquema), QString());
        QString Msg;
        EXPECT_TRUE(SSL.Validar(Assinado, Esquema, Msg)) << Msg.toStdString();
        EXPECT_TRUE(Assinado.contains(f.Fim));
        // The reference must point to the Id of infNFe, which is "NFe" followed by the access key.
        EXPECT_TRUE(Assinado.contains("<Reference URI=\"#NFe" + NFeFixturas::Chave(NFe).toLatin1() + "\">"));
        EXPECT_FALSE(Assinado.contains('\n'));
        EXPECT_TRUE(SSL.VerificarAssinatura(Assinado, Msg, QStringLiteral("infNFe"))) << Msg.toStdString();

        // Signed again: still one signature, still valid.
        const QByteArray DeNovo = SSL.Assinar(Assinado, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // The attribute in the search text keeps SignatureValue and SignatureMethod out of the
        // count, so 1 means the old signature was replaced and not joined by a second.
        EXPECT_EQ(DeNovo.count("<Signature xmlns="), 1);
        EXPECT_EQ(XmlTeste::Rejeicao(DeNovo, Esquema), QString());
    }
}

namespace {
// The library sets whose signer keeps the key on the card, with the shop's certificate on "TOKEN A".
struct TAssinaturaNoTokenTeste : TAssinaturaNFeTeste {
    // The module is set after the base is ready and cleared before the base is torn down, so that
    // later tests do not find the token still selected.
    void SetUp() override
    {
        TAssinaturaNFeTeste::SetUp();
        CertificadosPKCS11::DefineModulo(TokenTeste::Modulo());
    }
    void TearDown() override
    {
        CertificadosPKCS11::DefineModulo(QString());
        TAssinaturaNFeTeste::TearDown();
    }
};
}  // namespace

TEST_F(TAssinaturaNoTokenTeste, FixturasAssinadasNoTokenConferemEValidam)
{
    const QString Esquema = XmlTeste::EsquemaNFe(QStringLiteral("nfe_v3.10.xsd"));
    // Two library sets times three fixtures gives six signed documents.
    for (TSSLLib Lib : {libWinCrypt, libCapicomSoap}) {
        TSSLCryptLib Crypt;
        TSSLHttpLib Http;
        TSSLXmlSignLib Assinador;
        // Fills the three variables from the library set. Http is received but not applied, as
        // nothing is sent here.
        SSLLibEscolhas(Lib, Crypt, Http, Assinador);
        TDFeSSL SSL;
        SSL.SetSSLCryptLib(Crypt);
        // The store's set signs on libxml2; here its MSXML signer.
        SSL.SetSSLXmlSignLib(Lib == libWinCrypt ? xsMsXml : Assinador);
        // The certificate is picked by serial number, with no PFX loaded, and the password setter
        // carries the token's PIN.
        SSL.SetNumeroSerie(TokenTeste::SerieEmpresa());
        SSL.SetSenha(TokenTeste::PinTeste());
        for (const TFixtura& f : Fixturas) {
            // The signer class is part of the trace because each fixture name comes up once per
            // library set.
            SCOPED_TRACE(std::string(f.Nome) + " " + SSL.SSLXmlSignClass()->NomeClasse().toStdString());
            TNFe NFe;
            TNFeW W(NFe);
            f.Monta(NFe, 3.10);
            ASSERT_TRUE(W.GerarXml()) << W.Gerador.ListaDeAlertas.join(u'\n').toStdString();
            const QByteArray Assinado =
                SSL.Assinar(W.Gerador.ArquivoFormatoXML, QStringLiteral("NFe"), QStringLiteral("infNFe"));
            EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado,
                                                        QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe")),
                      QString());
            EXPECT_TRUE(Assinado.contains(f.Fim));
            // Only one certificate may be embedded, so a signer that added its issuing chain would
            // fail here.
            EXPECT_EQ(Assinado.count("<X509Certificate>"), 1);
            QString Msg;
            EXPECT_TRUE(SSL.Validar(Assinado, Esquema, Msg)) << Msg.toStdString();
            EXPECT_EQ(XmlTeste::Rejeicao(Assinado, Esquema), QString());
            // Called without the element name that the PFX test passes, so the default is
            // exercised too.
            EXPECT_TRUE(SSL.VerificarAssinatura(Assinado, Msg)) << Msg.toStdString();
        }
    }
}

// The fixture documents signed with a test certificate and judged by outside
// tools: xmlsec1 checks the signature, xmllint and the facade the schema.
#include "CertificadosTeste.h"
#include "DFeSSL.h"
#include "NFeFixturas.h"
#include "NFeW.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

using CertificadosTeste::Certificado;

namespace {
struct TFixtura {
    const char* Nome;
    void (*Monta)(TNFe&, double);
    const char* Fim;  // how the signed document ends
};
const TFixtura Fixturas[] = {
    {"RegimeNormal", NFeFixturas::RegimeNormal, "</infNFe><Signature"},
    {"SimplesNacional", NFeFixturas::SimplesNacional, "</infNFe><Signature"},
    {"NFCe", NFeFixturas::NFCe, "</infNFeSupl><Signature"},
};

using TAssinaturaNFeTeste = TNFeFixturasTeste;
}  // namespace

TEST_F(TAssinaturaNFeTeste, FixturasAssinadasConferemEValidam)
{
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
        ASSERT_FALSE(Xml.contains("<Signature"));

        const QByteArray Assinado = SSL.Assinar(Xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe")),
                  QString());
        EXPECT_EQ(XmlTeste::Rejeicao(Assinado, Esquema), QString());
        QString Msg;
        EXPECT_TRUE(SSL.Validar(Assinado, Esquema, Msg)) << Msg.toStdString();
        EXPECT_TRUE(Assinado.contains(f.Fim));
        EXPECT_TRUE(Assinado.contains("<Reference URI=\"#NFe" + NFeFixturas::Chave(NFe).toLatin1() + "\">"));
        EXPECT_FALSE(Assinado.contains('\n'));
        EXPECT_TRUE(SSL.VerificarAssinatura(Assinado, Msg, QStringLiteral("infNFe"))) << Msg.toStdString();

        // Signed again: still one signature, still valid.
        const QByteArray DeNovo = SSL.Assinar(Assinado, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_EQ(DeNovo.count("<Signature xmlns="), 1);
        EXPECT_EQ(XmlTeste::Rejeicao(DeNovo, Esquema), QString());
    }
}

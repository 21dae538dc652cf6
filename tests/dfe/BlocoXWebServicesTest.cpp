/*
 * Runs the three service calls, send, query and validate, against a loopback HTTPS server and
 * checks both directions: the path, action and body that went out, and the fields read from the
 * canned answer. A test queues an answer with Responde, fills the call's input, runs Executar and
 * then looks at the last request the server kept. The last test leaves out the shared fixture,
 * because there the addresses, namespace and CA must come from the shop's settings.
 */
#include "Ambiente.h"
#include "BlocoXWebServices.h"
#include "DFeTeste.h"
#include "ParametrosDFe.h"
#include "RelogioTeste.h"
#include "ZIVoBlocoX.h"

#include <QProcess>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace BlocoXWebServicesTestCasos {

using CertificadosTeste::Certificado;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
// What ErroDe yields when nothing was raised. Comparing with it, and not just expecting no
// exception, puts the real message into the test's output.
const QString SemErro = QStringLiteral("<sem erro>");
// The final slash matters: the action is this text with the operation's name added directly, as in
// ".../wsdfesiv/Enviar".
const QString NS = QStringLiteral("http://blocox.teste/wsdfesiv/");

// The component pointed at the loopback server in homologation, with the company certificate.
struct TBlocoXNoServidor {
    // Declared before the component, so the server is there when the constructor asks for its
    // address and is destroyed after the component.
    ServidorHttpTeste Servidor{TlsTeste()};
    TZIVoBlocoX B;
    TBlocoXNoServidor()
    {
        TConfiguracoesBlocoX& C = B.Configuracoes();
        C.URLHomologacao = Servidor.Endereco() + U("/wsDfeSiv/Recepcao.asmx");
        // A different host from the loopback server, so a call that picked the wrong environment
        // would not show up among its requests.
        C.URLProducao = U("https://producao.invalido/wsDfeSiv/Recepcao.asmx");
        C.NameSpaceServico = NS;
        C.Geral().SetSSLLib(libOpenSSL);
        C.Certificados().SetDadosPFX(Certificado(ctEmpresa).Pfx);
        C.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        // The root against which the component checks the loopback server's certificate.
        B.SSL().ArquivoCA = Certificado(ctAC).ArquivoPem;
    }
    // Needs at least one request received: last() on an empty list is not allowed.
    ServidorHttpTeste::TRequisicao Ultima() const { return Servidor.RequisicoesCompletas().last(); }
};

// The exact SOAP 1.2 envelope expected of a request. It is compared byte by byte, so the order of
// the namespaces and the lack of spaces count.
QByteArray Envelope(const QByteArray& Corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>" +
           Corpo + "</soap12:Body></soap12:Envelope>";
}

// The server's side uses another prefix, "soap" and not "soap12", so reading an answer can't
// depend on the prefix of the request.
QByteArray Soap(const QByteArray& Resposta)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap:Body>" +
           Resposta + "</soap:Body></soap:Envelope>";
}

// Header names ignore case, so the search does too, but the line is returned as it was sent.
// Without the header the result is empty and the comparison in the test fails.
QByteArray Acao(const ServidorHttpTeste::TRequisicao& R)
{
    for (const QByteArray& Linha : R.Cabecalhos)
        if (Linha.toLower().startsWith("soapaction"))
            return Linha;
    return {};
}

// Python's zipfile on the archive: its entries and the content of the first one.
QStringList ConfereZip(const QByteArray& Zip, QByteArray& Conteudo)
{
    const QString Arquivo = TesteAmbiente::PastaTemporaria() + U("/blocox.zip");
    TesteAmbiente::EscreveArquivo(Arquivo, Zip);
    QProcess P;
    // Python stops at a failed assert before it prints anything. The names then come back as one
    // empty entry and the content as empty, which the caller's comparisons reject.
    P.start(U("/usr/bin/python3"),
            {U("-c"), U("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                        "i = z.infolist()\nassert i[0].compress_type == zipfile.ZIP_DEFLATED\n"
                        "sys.stdout.buffer.write(('|'.join(z.namelist()) + '\\n').encode() + z.read(i[0]))"),
             Arquivo});
    P.waitForFinished(30000);
    const QByteArray Saida = P.readAllStandardOutput();
    // Only the first line break separates names from content, so the content may hold line breaks
    // of its own.
    const qsizetype Quebra = Saida.indexOf('\n');
    Conteudo = Saida.mid(Quebra + 1);
    return QString::fromUtf8(Saida.left(Quebra)).split(u'|');
}
}  // namespace

TEST(BlocoXWebServices, EnviarCompactaEnviaELeAResposta)
{
    TBlocoXNoServidor T;
    // The result is an XML document escaped inside the SOAP element, so its texts are decoded
    // twice. In the message "&amp;amp;lt;" becomes "&amp;lt;" and then "&lt;", which has to stay
    // as it is; a third pass would turn it into "<". The named entities for the accents are not
    // among XML's own five and must be decoded as well.
    T.Servidor.Responde(
        200, Soap("<EnviarResponse xmlns=\"" + NS.toUtf8() +
                  "\"><EnviarResult>&lt;Resposta Versao=\"1.0\"&gt;&lt;Recibo&gt;R-77&lt;/Recibo&gt;"
                  "&lt;SituacaoProcessamentoCodigo&gt;1&lt;/SituacaoProcessamentoCodigo&gt;"
                  "&lt;SituacaoProcessamentoDescricao&gt;Aguardando&lt;/SituacaoProcessamentoDescricao&gt;"
                  "&lt;Tipo&gt;ReducaoZ&lt;/Tipo&gt;&lt;Mensagem&gt;Recep&ccedil;&atilde;o &amp;amp;lt;ok&lt;/Mensagem&gt;"
                  "&lt;/Resposta&gt;</EnviarResult></EnviarResponse>"));
    TEnviarBlocoX& E = T.B.WebServices().EnviarBlocoX();
    const QByteArray Xml = "<ReducaoZ Versao=\"1.0\"><Mensagem>ação</Mensagem></ReducaoZ>";
    E.SetXML(Xml);
    // Asked for before the send: the entry is still the send's.
    const QByteArray Zipado = E.XMLZipado();
    // A zip entry carries a time, so with the clock moved on a newly made archive could differ.
    // Equal text shows that setting the same XML again keeps the first archive.
    RelogioTeste().Avanca(5000);
    E.SetXML(Xml);
    EXPECT_EQ(E.XMLZipado(), Zipado);
    // The Base64 text goes into the element as one unbroken line.
    EXPECT_FALSE(Zipado.contains('\n'));

    bool Resultado = false;
    ASSERT_EQ(ErroDe([&] { Resultado = E.Executar(); }), SemErro);
    EXPECT_TRUE(Resultado);
    const auto R = T.Ultima();
    // Sending uses the bare address; the query and the validation add "?op=" and the operation's
    // name.
    EXPECT_EQ(R.Caminho, QByteArray("/wsDfeSiv/Recepcao.asmx"));
    EXPECT_EQ(Acao(R), "SOAPAction: \"" + NS.toUtf8() + "Enviar\"");
    EXPECT_EQ(R.Corpo, Envelope("<Enviar xmlns=\"" + NS.toUtf8() + "\"><pXmlZipado>" + Zipado +
                                "</pXmlZipado></Enviar>"));
    QByteArray Conteudo;
    EXPECT_EQ(ConfereZip(QByteArray::fromBase64(Zipado), Conteudo), QStringList{U("Enviar.xml")});
    EXPECT_EQ(Conteudo, Xml);

    EXPECT_EQ(E.Recibo, U("R-77"));
    EXPECT_EQ(E.SituacaoProcCod, 1);
    EXPECT_EQ(E.SituacaoProcStr, U("Aguardando"));
    EXPECT_EQ(E.Tipo, U("ReducaoZ"));
    EXPECT_EQ(E.Versao, U("1.0"));
    EXPECT_EQ(E.Mensagem, U("Recepção &lt;ok"));
    // The same file again is sent as it was; another one is zipped anew.
    E.SetXML("<Estoque/>");
    EXPECT_NE(E.XMLZipado(), Zipado);
    // Still one request: setting another XML and asking for its archive send nothing.
    EXPECT_EQ(T.Servidor.RequisicoesCompletas().size(), 1);
}

TEST(BlocoXWebServices, ConsultarEValidar)
{
    TBlocoXNoServidor T;
    TConsultarBlocoX& C = T.B.WebServices().ConsultarBlocoX();
    // The three answers are a full result, a response element with nothing in it, and one with a
    // prefix and a lower-case name. The second gives false. The third gives true, since the name
    // is matched without regard to case and some content is enough, though it brings no receipt or
    // code.
    struct TCaso {
        QByteArray Resposta;
        bool Resultado;
        const char* Recibo;
        int Codigo;
    } Casos[] = {
        {Soap("<ConsultarResponse><ConsultarResult>&lt;Resposta&gt;&lt;Recibo&gt;R-2&lt;/Recibo&gt;"
              "&lt;SituacaoProcessamentoCodigo&gt;2&lt;/SituacaoProcessamentoCodigo&gt;&lt;/Resposta&gt;"
              "</ConsultarResult></ConsultarResponse>"),
         true, "R-2", 2},
        {Soap("<ConsultarResponse xmlns=\"x\"></ConsultarResponse>"), false, "", 0},
        {Soap("<b:consultarresponse xmlns:b=\"x\"><Outro>1</Outro></b:consultarresponse>"), true, "", 0},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Resposta.constData());
        T.Servidor.Responde(200, Caso.Resposta);
        // The receipt is both input and output. It is set again in each round because the answer
        // replaces it: R-2 after the first, empty after the others.
        C.Recibo = U("R-1");
        // Starts as the opposite of the expected value, so a call that returned nothing useful
        // can't pass by chance.
        bool Resultado = !Caso.Resultado;
        ASSERT_EQ(ErroDe([&] { Resultado = C.Executar(); }), SemErro);
        EXPECT_EQ(Resultado, Caso.Resultado);
        EXPECT_EQ(C.Recibo, U(Caso.Recibo));
        EXPECT_EQ(C.SituacaoProcCod, Caso.Codigo);
        const auto R = T.Ultima();
        EXPECT_EQ(R.Caminho, QByteArray("/wsDfeSiv/Recepcao.asmx?op=Consultar"));
        EXPECT_EQ(Acao(R), "SOAPAction: \"" + NS.toUtf8() + "Consultar\"");
        EXPECT_EQ(R.Corpo, Envelope("<Consultar xmlns=\"" + NS.toUtf8() + "\"><pRecibo>R-1</pRecibo></Consultar>"));
    }

    TValidarBlocoX& V = T.B.WebServices().ValidarBlocoX();
    // Holds all five characters that XML escapes. The body below shows the forms used: "&#39;" for
    // the apostrophe and "&quot;" for the quote.
    V.XML = "<a b='1'>\"x\" & y</a>";
    // Only this option is set; the one for the digital signature is still written, as false.
    V.ValidarPafEcfEEcf = true;
    T.Servidor.Responde(200, Soap("<ValidarResponse><ValidarResult>ok</ValidarResult></ValidarResponse>"));
    ASSERT_EQ(ErroDe([&] { EXPECT_TRUE(V.Executar()); }), SemErro);
    // RetWS keeps what is inside the response element, without the envelope or the ValidarResponse
    // wrapper.
    EXPECT_EQ(V.RetWS(), U("<ValidarResult>ok</ValidarResult>"));
    const auto R = T.Ultima();
    EXPECT_EQ(R.Caminho, QByteArray("/wsDfeSiv/Recepcao.asmx?op=Validar"));
    EXPECT_EQ(R.Corpo, Envelope("<Validar xmlns=\"" + NS.toUtf8() +
                                "\"><pXml>&lt;a b=&#39;1&#39;&gt;&quot;x&quot; &amp; y&lt;/a&gt;</pXml>"
                                "<pValidarPafEcfEEcf>true</pValidarPafEcfEEcf>"
                                "<pValidarAssinaturaDigital>false</pValidarAssinaturaDigital></Validar>"));

    // Without the state's address or namespace the call stops before anything is sent.
    const int Enviadas = T.Servidor.RequisicoesCompletas().size();
    T.B.Configuracoes().NameSpaceServico.clear();
    EXPECT_EQ(ErroDe([&] { V.Executar(); }), U("Bloco X não configurado: namespace do serviço vazio"));
    // The namespace is still empty here, yet the message is now about the address, so the address
    // is checked first. An address of blanks counts as empty.
    T.B.Configuracoes().URLHomologacao = U("  ");
    EXPECT_EQ(ErroDe([&] { V.Executar(); }), U("Bloco X não configurado: endereço do serviço de homologação vazio"));
    // Only the address of the chosen environment is looked at: the one for homologation is still
    // blank, but the message names production.
    T.B.Configuracoes().WebServices().SetAmbiente(taProducao);
    T.B.Configuracoes().URLProducao.clear();
    EXPECT_EQ(ErroDe([&] { V.Executar(); }), U("Bloco X não configurado: endereço do serviço de produção vazio"));
    EXPECT_EQ(T.Servidor.RequisicoesCompletas().size(), Enviadas);
}

TEST(BlocoXWebServices, EnderecosNamespaceERaizesVemDosParametrosDaLoja)
{
    // Restores the shop's settings of the other tests.
    struct TRestaura {
        // Taken when the object is made and put back by its destructor, so the settings return
        // even if an ASSERT leaves the test early.
        ParametrosDFe::TParametrosDFe Antes = ParametrosDFe::Atuais();
        ~TRestaura() { ParametrosDFe::Define(Antes); }
    } Restaura;
    ServidorHttpTeste Servidor{TlsTeste()};
    Servidor.Responde(200, "<x/>");
    ParametrosDFe::TParametrosDFe P;
    P.BlocoXURLHomologacao = Servidor.Endereco() + U("/wsDfeSiv/Recepcao.asmx");
    P.BlocoXURLProducao = U("https://producao.invalido/wsDfeSiv/Recepcao.asmx");
    P.BlocoXNameSpace = NS;
    // The server's root only in the shop's CA file.
    P.ArquivoCA = Certificado(ctAC).ArquivoPem;
    // Cleared first, so the component made next starts without any settings.
    ParametrosDFe::Define({});
    QObject Modulo;
    // The module is the parent: it deletes the component, and it is what Aplica is given to reach
    // it.
    auto* FeitoAntes = new TZIVoBlocoX(&Modulo);
    ParametrosDFe::Define(P);
    // The components of a module made before the settings take them when they are applied.
    EXPECT_EQ(FeitoAntes->Configuracoes().URLProducao, QString());
    ParametrosDFe::Aplica(Modulo);
    EXPECT_EQ(FeitoAntes->Configuracoes().URLProducao, P.BlocoXURLProducao);
    EXPECT_EQ(FeitoAntes->Configuracoes().NameSpaceServico, NS);
    EXPECT_EQ(FeitoAntes->SSL().ArquivoCA, P.ArquivoCA);

    // A component made after Define takes the settings in its constructor, without Aplica.
    TZIVoBlocoX B;
    EXPECT_EQ(B.Configuracoes().URLHomologacao, P.BlocoXURLHomologacao);
    EXPECT_EQ(B.Configuracoes().URLProducao, P.BlocoXURLProducao);
    EXPECT_EQ(B.Configuracoes().NameSpaceServico, NS);
    EXPECT_EQ(B.SSL().ArquivoCA, P.ArquivoCA);
    B.Configuracoes().Geral().SetSSLLib(libOpenSSL);
    B.Configuracoes().Certificados().SetDadosPFX(Certificado(ctEmpresa).Pfx);
    B.Configuracoes().Certificados().SetSenha(CertificadosTeste::SenhaTeste());
    TValidarBlocoX& V = B.WebServices().ValidarBlocoX();
    V.XML = "<a/>";
    // The answer "<x/>" is no SOAP envelope, so the outcome of the call is ignored. What counts is
    // that the request arrived, which needs the server's certificate to be accepted through the CA
    // file of the settings.
    ErroDe([&] { V.Executar(); });
    ASSERT_EQ(Servidor.RequisicoesCompletas().size(), 1);
    EXPECT_EQ(Servidor.RequisicoesCompletas().last().Caminho, QByteArray("/wsDfeSiv/Recepcao.asmx?op=Validar"));

    // Nothing set: not configured.
    ParametrosDFe::Define({});
    // Made after the settings were cleared. The message is about homologation, the environment a
    // new component starts in.
    TZIVoBlocoX SemNada;
    EXPECT_EQ(ErroDe([&] { SemNada.WebServices().ValidarBlocoX().Executar(); }),
              U("Bloco X não configurado: endereço do serviço de homologação vazio"));
}

}  // namespace BlocoXWebServicesTestCasos

// The status service against the loopback TLS server standing in for the state.
#include "Ambiente.h"
#include "Caminhos.h"
#include "NFeWebServices.h"
#include "RelogioTeste.h"
#include "XmlTeste.h"
#include "ZIVoIntegrador.h"
#include "ZIVoNFe.h"

#include "../dfe/DFeTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeStatusServicoTestCasos {

using CertificadosTeste::Certificado;

namespace {
// The success tests compare ErroDe's result with this text, so a call that raised prints its own
// message in the failed assertion.
const QString SemErro = QStringLiteral("<sem erro>");
// The trailing slash matters because the expected namespaces and actions are built by appending a
// service name straight to it.
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// The URL table beside the program, pointing the state's status service at Endereco.
class TTabelaDeTeste {
public:
    // Writes one fixed path in the program's folder, so two live instances would overwrite each
    // other's table and the first one destroyed would delete it for both.
    explicit TTabelaDeTeste(const QString& Endereco) : FArquivo(PastaPrograma() + QStringLiteral("ZIVoNFeServicos.ini"))
    {
        // Each entry ends in its own path, which lets a test tell from the request alone which one
        // was used. SP has an address for 3.10 and for 4.00, BA for 3.10 only.
        TesteAmbiente::EscreveArquivo(FArquivo, "[NFe_SP_H]\r\nNfeStatusServico_3.10=" + Endereco.toUtf8() +
                                                    "/ws/status3\r\nNfeStatusServico_4.00=" + Endereco.toUtf8() +
                                                    "/ws/status4\r\n[NFe_BA_H]\r\nNfeStatusServico_3.10=" +
                                                    Endereco.toUtf8() + "/ws/statusba\r\n");
    }
    // Removes the table with the object, so the next test does not find addresses of a server that
    // is already gone.
    ~TTabelaDeTeste() { TesteAmbiente::Apaga(FArquivo); }

private:
    QString FArquivo;
};

// An NF-e component in homologation in SP with the company's certificate, the
// table pointing at the loopback server, saving into a fresh folder.
struct TStatusNoServidor {
    // Declaration order counts here: the table's initializer asks the server for its address, so
    // the server has to be built first. Destruction runs backwards, so the table disappears before
    // the server does.
    ServidorHttpTeste Servidor{TlsTeste()};
    TTabelaDeTeste Tabela{Servidor.Endereco()};
    TZIVoNFe NFe;
    QString Pasta = QDir(TesteAmbiente::PastaNova(QStringLiteral("status"))).absolutePath();

    // Tests that need another state, emission type or saving option change it after construction.
    // The version defaults to 3.10, which the table answers on /ws/status3.
    explicit TStatusNoServidor(TpcnVersaoDF Versao = ve310)
    {
        TConfiguracoesNFe& C = NFe.Configuracoes();
        C.Geral().SetSSLLib(libOpenSSL);
        C.Geral().SetVersaoDF(Versao);
        // The component starts without general saving; the test about saved files turns each of
        // the two switches on by itself.
        C.Geral().Salvar = false;
        C.WebServices().SetAmbiente(taHomologacao);
        C.WebServices().SetUF(QStringLiteral("SP"));
        C.Certificados().SetDadosPFX(Certificado(ctEmpresa).Pfx);
        C.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        C.Arquivos().SetPathSalvar(Pasta);
        C.Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
        NFe.SSL().ArquivoCA = Certificado(ctAC).ArquivoPem;
    }
    TNFeStatusServico& Status() { return NFe.WebServices().StatusServico(); }
    // Needs at least one request already received, since last() has no valid result on an empty
    // list. The tests reach it after asserting that Executar raised nothing.
    QByteArray Ultimo() const { return Servidor.RequisicoesCompletas().last().Corpo; }
    QStringList Arquivos() const
    {
        // Names are relative to the folder and sorted, because a directory iterator promises no
        // order and the expected lists are compared element by element. Searching subfolders also
        // means that a file saved one level down would show its folder in the name and fail the
        // comparison.
        QStringList Lista;
        QDirIterator It(Pasta, QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext())
            Lista << QDir(Pasta).relativeFilePath(It.next());
        Lista.sort();
        return Lista;
    }
};

QByteArray Retorno(int cStat, const QByteArray& xMotivo, const QByteArray& Extra = QByteArray(),
                   const QByteArray& dhRecbto = "2024-03-15T10:20:30-03:00")
{
    return "<retConsStatServ versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFE_PL_008i2</verAplic><cStat>" +
           QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>" + dhRecbto + "</dhRecbto>" + Extra + "</retConsStatServ>";
}

// Corpo is pasted without escaping, so it has to be well-formed XML already; one case relies on
// this to pass entities such as &ccedil; through untouched.
QByteArray Soap(const QByteArray& Corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap:Body>" +
           Corpo + "</soap:Body></soap:Envelope>";
}

// The namespace is NfeStatusServico2 whichever service was called. The BA and 4.00 tests get this
// same wrapper, so they also show that the answer is accepted under a namespace other than the
// request's.
QByteArray Resultado(const QByteArray& Retorno)
{
    return Soap("<nfeResultMsg xmlns=\"" + Wsdl + "NfeStatusServico2\">" + Retorno + "</nfeResultMsg>");
}
}  // namespace

// One component takes four answers in turn, so each case must also replace what the one before
// left. Msg is xMotivo, a line break and xObs; the break stays when xObs is missing, as in
// "Ok\r\n". Of the two codes tried, 107 makes Executar return true and 108 false, without an
// exception in either case.
TEST(NFeStatusServico, RespostasDoServidor)
{
    TStatusNoServidor T;
    // With this on, the call turns the answer's tMed from seconds into the milliseconds of
    // AguardarConsultaRet: 3 becomes 3000.
    T.NFe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    struct TCaso {
        const char* Nome;
        QByteArray Resposta;
        bool Esperado;
        int cStat;
        QString Msg;
        int TMed;
    } Casos[] = {
        {"em operacao", Resultado(Retorno(107, "Servico em Operacao", "<tMed>3</tMed>")), true, 107,
         QStringLiteral("Servico em Operacao\r\n"), 3},
        {"paralisado", Resultado(Retorno(108, "Servico Paralisado", "<tMed>1</tMed><xObs>Volta logo</xObs>")), false,
         108, QStringLiteral("Servico Paralisado\r\nVolta logo"), 1},
        {"prefixado e com entidade",
         Soap("<ns2:nfeResultMsg xmlns:ns2=\"" + Wsdl + "NfeStatusServico2\">" +
              Retorno(107, "Servi&ccedil;o em Opera&ccedil;&atilde;o", "<xObs>M&aacute;quina nova</xObs>") +
              "</ns2:nfeResultMsg>"),
         true, 107, QString::fromUtf8("Serviço em Operação\r\nMáquina nova"), 0},
        {"resultado antigo", Soap("<NfeStatusServicoNFResult>" + Retorno(107, "Ok") + "</NfeStatusServicoNFResult>"),
         true, 107, QStringLiteral("Ok\r\n"), 0},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        T.Servidor.Responde(200, Caso.Resposta);
        // Cleared because the component is shared: the second case leaves 1000 behind, and the
        // third, which has no tMed, expects 0.
        T.NFe.Configuracoes().WebServices().AguardarConsultaRet = 0;
        // Starts as the opposite of the expected value, so the check below can only pass if
        // Executar's own result was stored.
        bool R = !Caso.Esperado;
        ASSERT_EQ(ErroDe([&] { R = T.Status().Executar(); }), SemErro);
        EXPECT_EQ(R, Caso.Esperado);
        EXPECT_EQ(T.Status().cStat, Caso.cStat);
        EXPECT_EQ(T.Status().Msg(), Caso.Msg);
        EXPECT_EQ(T.Status().cUF, 35);
        EXPECT_EQ(T.Status().tpAmb, taHomologacao);
        EXPECT_EQ(T.Status().TMed, Caso.TMed);
        EXPECT_EQ(T.NFe.Configuracoes().WebServices().AguardarConsultaRet, unsigned(Caso.TMed * 1000));
    }

    // None of the answer names.
    const QByteArray Outro = Soap("<outraResposta>nada</outraResposta>");
    // A well-formed envelope with status 200 is still an error when it holds no known result
    // element, and the raw answer is appended to the message.
    T.Servidor.Responde(200, Outro);
    const QString Erro = ErroDe([&] { T.Status().Executar(); });
    EXPECT_EQ(Erro, QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n"
                                   "Erro ao obter resposta do webservice.\r\n") +
                        QString::fromUtf8(Outro));
}

// The braces give each version its own server and table. Both tables use the same path, so the
// first has to be destroyed before the second is written.
TEST(NFeStatusServico, EnvelopeDa310ComCabecalhoEDa400Sem)
{
    {
        TStatusNoServidor T(ve310);
        T.Servidor.Responde(200, Resultado(Retorno(107, "Ok")));
        ASSERT_EQ(ErroDe([&] { T.Status().Executar(); }), SemErro);
        const QByteArray Corpo = T.Ultimo();
        EXPECT_TRUE(Corpo.contains("<soap12:Header><nfeCabecMsg xmlns=\"" + Wsdl +
                                   "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
                                   "</soap12:Header>"))
            << Corpo.constData();
        EXPECT_EQ(T.Servidor.RequisicoesCompletas().last().Caminho, QByteArray("/ws/status3"));
        // The request itself passes the published schema.
        const qsizetype Inicio = Corpo.indexOf("<consStatServ");
        // The request is cut out of the envelope together with its closing tag: 15 is the length
        // of "</consStatServ>".
        const qsizetype Fim = Corpo.indexOf("</consStatServ>");
        ASSERT_GE(Inicio, 0);
        const QByteArray Pedido = Corpo.mid(Inicio, Fim + 15 - Inicio);
        EXPECT_EQ(Pedido, QByteArray("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">"
                                     "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"));
        // An empty rejection text means that the schema accepted the request.
        EXPECT_EQ(XmlTeste::Rejeicao(Pedido, XmlTeste::EsquemaNFe(QStringLiteral("consStatServ_v3.10.xsd"))), QString());
        // The header element is back after the call.
        EXPECT_EQ(T.Status().HeaderElement(), QStringLiteral("nfeCabecMsg"));
    }
    {
        TStatusNoServidor T(ve400);
        T.Servidor.Responde(200, Resultado(Retorno(107, "Ok")));
        ASSERT_EQ(ErroDe([&] { T.Status().Executar(); }), SemErro);
        const auto R = T.Servidor.RequisicoesCompletas().last();
        // The word must be absent from the whole body, which rules out an empty header element as
        // well.
        EXPECT_FALSE(R.Corpo.contains("Header")) << R.Corpo.constData();
        EXPECT_TRUE(R.Corpo.contains("<soap12:Body><nfeDadosMsg xmlns=\"" + Wsdl + "NFeStatusServico4\">"));
        EXPECT_EQ(R.Caminho, QByteArray("/ws/status4"));
        bool Acao = false;
        // The action is looked for in each header line rather than in a named one, so the test
        // does not depend on which header carries it.
        for (const QByteArray& L : R.Cabecalhos)
            Acao = Acao || L.contains(Wsdl + "NFeStatusServico4/nfeStatusServicoNF");
        EXPECT_TRUE(Acao);
        // The element name is still set after a call that sent no header, just as after the 3.10
        // call.
        EXPECT_EQ(T.Status().HeaderElement(), QStringLiteral("nfeCabecMsg"));
    }
}

// In 3.10 the namespace and the action depend on state and emission type together. BA in normal
// emission uses the unnumbered service and adds the method to the action; the same state in
// contingency gets the same names as SP.
TEST(NFeStatusServico, NamespaceEAcaoDa310)
{
    struct TCaso {
        const char* UF;
        TpcnTipoEmissao Emissao;
        QByteArray Servico, Acao;
    } Casos[] = {
        {"SP", teNormal, "NfeStatusServico2", "NfeStatusServico2"},
        {"BA", teNormal, "NfeStatusServico", "NfeStatusServico/NfeStatusServicoNF"},
        {"BA", teContingencia, "NfeStatusServico2", "NfeStatusServico2"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(std::string(Caso.UF) + " " + std::to_string(Caso.Emissao));
        TStatusNoServidor T;
        // Replaces the SP set by the constructor before the first call; the BA section of the
        // table then supplies the address.
        T.NFe.Configuracoes().WebServices().SetUF(QString::fromLatin1(Caso.UF));
        T.NFe.Configuracoes().Geral().SetFormaEmissao(Caso.Emissao);
        T.Servidor.Responde(200, Resultado(Retorno(107, "Ok")));
        ASSERT_EQ(ErroDe([&] { T.Status().Executar(); }), SemErro);
        const auto R = T.Servidor.RequisicoesCompletas().last();
        EXPECT_TRUE(R.Corpo.contains("<nfeDadosMsg xmlns=\"" + Wsdl + Caso.Servico + "\">")) << R.Corpo.constData();
        bool Acao = false;
        // The closing quote makes the end of the action exact. Without it, an expected
        // NfeStatusServico2 would also match an action that went on with a slash and a method
        // name.
        for (const QByteArray& L : R.Cabecalhos)
            Acao = Acao || L.contains("\"" + Wsdl + Caso.Acao + "\"") || L.contains(Wsdl + Caso.Acao + "\"");
        EXPECT_TRUE(Acao);
    }
}

// An assigned integrator does not divert the status request: the loopback server still receives
// it, exactly once. The integrator is nevertheless given the component name and the parameters,
// and it is still assigned after the call.
TEST(NFeStatusServico, NFeDoModelo55NaoPassaPeloIntegrador)
{
    TStatusNoServidor T;
    TZIVoIntegrador Integrador;
    T.NFe.SetIntegrador(&Integrador);
    T.Servidor.Responde(200, Resultado(Retorno(107, "Ok")));
    bool R = false;
    ASSERT_EQ(ErroDe([&] { R = T.Status().Executar(); }), SemErro);
    EXPECT_TRUE(R);
    EXPECT_EQ(T.Servidor.RequisicoesCompletas().size(), 1);
    EXPECT_EQ(T.NFe.Integrador(), &Integrador);
    EXPECT_EQ(Integrador.NomeComponente, QStringLiteral("NFE"));
    EXPECT_TRUE(Integrador.Parametros.contains(QStringLiteral("versaoDados=3.10")));
}

TEST(NFeStatusServico, ArquivosSalvosEStatusDoComponente)
{
    // The saved names begin with the clock's time, so it is fixed: 10:20:30 on 15 March 2024 gives
    // 20240315102030.
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    TStatusNoServidor T;
    QList<TStatusZIVoNFe> Vistos;
    T.NFe.OnStatusChange = [&] { Vistos << T.NFe.Status(); };
    T.Servidor.Responde(200, Resultado(Retorno(107, "Ok")));

    // Each switch saves its own pair: the general one the plain request and answer, the web
    // service one the SOAP envelopes. Turning on one at a time shows that neither writes the
    // other's files.
    struct TCaso {
        bool Geral, WebServices;
        QStringList Arquivos;
    } Casos[] = {
        {true, false, {QStringLiteral("20240315102030-ped-sta.xml"), QStringLiteral("20240315102030-sta.xml")}},
        {false, true,
         {QStringLiteral("20240315102030-ped-sta-soap.xml"), QStringLiteral("20240315102030-sta-soap.xml")}},
    };
    for (const TCaso& Caso : Casos) {
        // The folder is emptied before each case, not after it, so the last case's files remain
        // for the check that follows the loop.
        for (const QString& A : T.Arquivos())
            TesteAmbiente::Apaga(T.Pasta + u'/' + A);
        T.NFe.Configuracoes().Geral().Salvar = Caso.Geral;
        T.NFe.Configuracoes().WebServices().Salvar = Caso.WebServices;
        Vistos.clear();
        ASSERT_EQ(ErroDe([&] { T.Status().Executar(); }), SemErro);
        EXPECT_EQ(T.Arquivos(), Caso.Arquivos);
        // Exactly two changes are expected per call: the service's status on entry and idle on
        // return.
        EXPECT_EQ(Vistos, (QList<TStatusZIVoNFe>{stNFeStatusServico, stIdle}));
    }
    // Exists because the case that saves envelopes runs last; reordering the cases would leave
    // other files here.
    QFile Resposta(T.Pasta + QStringLiteral("/20240315102030-sta-soap.xml"));
    ASSERT_TRUE(Resposta.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Resposta.readAll().contains("<cStat>107</cStat>"));
}

// Without TStatusNoServidor there is no server, certificate or save folder, only a table that
// points at a loopback port where no server was started.
TEST(NFeStatusServico, ServidorForaDoAr)
{
    TTabelaDeTeste Tabela(QStringLiteral("https://127.0.0.1:1"));
    TZIVoNFe NFe;
    NFe.Configuracoes().Geral().SetSSLLib(libOpenSSL);
    NFe.Configuracoes().Geral().SetVersaoDF(ve310);
    NFe.Configuracoes().Geral().Salvar = false;
    NFe.Configuracoes().WebServices().SetAmbiente(taHomologacao);
    NFe.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    NFe.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
    QList<TStatusZIVoNFe> Vistos;
    NFe.OnStatusChange = [&] { Vistos << NFe.Status(); };
    const QString Erro = ErroDe([&] { NFe.WebServices().StatusServico().Executar(); });
    const QString Texto = QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n");
    EXPECT_TRUE(Erro.startsWith(Texto)) << Erro.toStdString();
    // Something must follow the fixed text, so the cause of the failure is not lost.
    EXPECT_GT(Erro.size(), Texto.size());
    // The status returns to idle even though the call raised.
    EXPECT_EQ(Vistos, (QList<TStatusZIVoNFe>{stNFeStatusServico, stIdle}));
}

// The correction depends on three things: the host, the date and how far the answer lags behind
// the clock. A lag of 51 minutes outside daylight saving takes an hour off, while 50 does not. In
// the first case the answer says 09:29:30 and dhRecbto becomes 08:29:30.
TEST(NFeStatusServico, HoraDoSVRSForaDoHorarioDeVerao)
{
    TStatusNoServidor T;
    const QString HostAnterior = TNFeWebService::HostSVRS;
    TNFeWebService::HostSVRS = QStringLiteral("127.0.0.1");
    struct TCaso {
        QDateTime Agora;
        int MinutosAtras;
        int Ajuste;  // minutes taken from the answer's time
    } Casos[] = {
        {QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), 51, 60},
        {QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), 50, 0},
        {QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), 0, 0},
        // Inside daylight saving in SP.
        {QDateTime(QDate(2017, 12, 15), QTime(10, 20, 30)), 51, 0},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Agora.toString().toStdString() + " " + std::to_string(Caso.MinutosAtras));
        RelogioTeste().Ajusta(Caso.Agora);
        // The answer's time is derived from the fixed clock, so the lag is exact to the second and
        // the 50 and 51 minute cases fall on either side of the limit.
        const QDateTime Recebido = Caso.Agora.addSecs(-60 * Caso.MinutosAtras);
        T.Servidor.Responde(200, Resultado(Retorno(107, "Ok", QByteArray(),
                                                   Recebido.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() +
                                                       "-03:00")));
        ASSERT_EQ(ErroDe([&] { T.Status().Executar(); }), SemErro);
        EXPECT_EQ(T.Status().dhRecbto, Recebido.addSecs(-60 * Caso.Ajuste));
    }
    TNFeWebService::HostSVRS = HostAnterior;
}

}  // namespace NFeStatusServicoTestCasos

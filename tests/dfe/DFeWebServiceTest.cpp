/*
 * Runs a minimal status query through TDFeWebService::Executar and checks what leaves the
 * component, what it saves and which error the caller gets. The answer comes from a loopback TLS
 * server, from an OnTransmit callback that stands in for the post, or from a fake integrator that
 * trades files in two folders. Each case builds a fresh TComponente and service, so settings do
 * not pass from one to the next, while a server or integrator is shared by the cases of its test.
 * Errors are compared as text through ErroDe, with SemErro for a call that raised nothing.
 */
#include "Ambiente.h"
#include "DFeTeste.h"
#include "DFeWebService.h"
#include "IntegradorFalso.h"
#include "RelogioTeste.h"
#include "ZIVoDFe.h"

#include <QDir>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeWebServiceTestCasos {

using CertificadosTeste::Certificado;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");

// A call of the tests: a status query with a version element in its header.
class TServicoTeste : public TDFeWebService {
public:
    explicit TServicoTeste(TZIVoDFe* AOwner) : TDFeWebService(AOwner)
    {
        // These two names form the middle of the saved files' names: "ped-sta" gives
        // 20240315100000-ped-sta.xml for the request and "sta" gives 20240315100000-sta.xml for
        // the answer.
        FPArqEnv = QStringLiteral("ped-sta");
        FPArqResp = QStringLiteral("sta");
    }
    QString NomeClasse() const override { return QStringLiteral("TServicoTeste"); }

    // The three fields are read by the Definir overrides while Executar runs, so a test has to set
    // them before the call.
    QString UrlDada;
    QString Acao = QStringLiteral("urn:acao");
    QString Cabecalho = QStringLiteral("nfeCabecMsg");
    // Clears only the request's name; the answer keeps "sta", so its files are still expected.
    void SemArquivos() { FPArqEnv.clear(); }

protected:
    void DefinirURL() override { FPURL = UrlDada; }
    void DefinirServicoEAction() override
    {
        FPServico = QStringLiteral("http://ns/ws");
        FPSoapAction = Acao;
        // An empty name here makes the envelope go out without its soap12:Header.
        FPHeaderElement = Cabecalho;
    }
    void DefinirDadosMsg() override
    {
        // The accented text makes the byte comparison with Envelope check the UTF-8 encoding too.
        FPDadosMsg = QStringLiteral("<consStatServ versao=\"4.00\"><xServ>Ação</xServ></consStatServ>");
    }
    void DefinirParamsIntegrador() override
    {
        // The base runs first, so the two names below are set on top of whatever it prepares for
        // the call.
        TDFeWebService::DefinirParamsIntegrador();
        FPDFeOwner->Integrador()->NomeComponente = QStringLiteral("NF-e");
        FPDFeOwner->Integrador()->SetNomeMetodo(QStringLiteral("NfeStatusServico4"));
    }
    // Lands inside the header element, right after cUF, as Envelope shows.
    QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>4.00</versaoDados>"); }
    bool TratarResposta() override
    {
        // An empty answer yields false, and Executar passes that on as its result;
        // NovasTentativasLimitadas relies on it for a failure that was handled without an answer.
        FPRetWS = FPRetornoWS;
        return !FPRetWS.isEmpty();
    }
};

// Compared byte for byte, so the order of the namespaces and the absence of blanks between
// elements matter. The header element and nfeDadosMsg both carry the namespace given in FPServico.
// No test here sets a state, so the 35 of cUF is what a fresh TComponente gives.
const QByteArray Envelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<soap12:Header><nfeCabecMsg xmlns=\"http://ns/ws\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg>"
    "</soap12:Header><soap12:Body><nfeDadosMsg xmlns=\"http://ns/ws\"><consStatServ versao=\"4.00\"><xServ>Ação"
    "</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";

// A component posting with the company certificate from PFX data, its files in a fresh folder.
struct TComponente {
    TZIVoDFe DFe;
    // Member initializers run before the constructor's body, so the folder exists by the time its
    // path goes into the configuration.
    QString Pasta = TesteAmbiente::PastaNova(QStringLiteral("webservice"));
    TComponente()
    {
        TConfiguracoes& C = DFe.Configuracoes();
        C.Geral().SetSSLLib(libOpenSSL);
        C.Certificados().SetDadosPFX(Certificado(ctEmpresa).Pfx);
        C.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        C.Arquivos().SetPathSalvar(Pasta);
        // Lets the client check the loopback server's certificate against the test authority.
        DFe.SSL().ArquivoCA = Certificado(ctAC).ArquivoPem;
    }
    // Sorted by name so that lists can be compared directly: "-ped-sta-soap.xml" comes before
    // "-ped-sta.xml" because '-' sorts before '.'.
    QStringList Arquivos() const { return QDir(Pasta).entryList(QDir::Files, QDir::Name); }
};

// Resultado is written only when Executar returns; after an exception it keeps the caller's
// starting value.
QString Executa(TServicoTeste& S, bool* Resultado = nullptr)
{
    return ErroDe([&] {
        const bool R = S.Executar();
        if (Resultado)
            *Resultado = R;
    });
}
}  // namespace

TEST(DFeWebService, EnvelopeAcaoECabecalho)
{
    // The defaults of TlsTeste require a client certificate, so a post that arrives also shows
    // that the company certificate was presented.
    ServidorHttpTeste Servidor(TlsTeste());
    Servidor.Responde(200, "<ret>ok</ret>");
    struct TCaso {
        const char* Acao;
        const char* Cabecalho;
        QByteArray Corpo;     // the envelope the server gets
        const char* Soap;     // the SOAPAction line; empty: none
        QString Erro;
    } Casos[] = {
        {"urn:acao", "nfeCabecMsg", Envelope, "SOAPAction: \"urn:acao\"", SemErro},
        {"*", "", QByteArray(Envelope).replace(Envelope.mid(Envelope.indexOf("<soap12:Header>"),
                                                            Envelope.indexOf("<soap12:Body>") -
                                                                Envelope.indexOf("<soap12:Header>")),
                                               ""),
         "", SemErro},
        {"", "nfeCabecMsg", {}, "", U("SoapAction não definido para: TServicoTeste")},
    };
    // The second case shows that "*" sends no SOAPAction line and that an empty header name cuts
    // the whole soap12:Header. The third shows that an empty action is an error raised before
    // anything is posted.
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Acao);
        TComponente C;
        TServicoTeste S(&C.DFe);
        S.UrlDada = Servidor.Endereco() + U("/ws/status.asmx");
        S.Acao = U(Caso.Acao);
        S.Cabecalho = U(Caso.Cabecalho);
        // The server's list of requests grows over the cases, so each case counts from the size it
        // finds.
        const qsizetype Antes = Servidor.RequisicoesCompletas().size();
        bool Resultado = false;
        EXPECT_EQ(Executa(S, &Resultado), Caso.Erro);
        const auto Requisicoes = Servidor.RequisicoesCompletas();
        // An empty Corpo marks a case that must not reach the server; the checks below would read
        // a request of an earlier case.
        if (Caso.Corpo.isEmpty()) {
            EXPECT_EQ(Requisicoes.size(), Antes);
            continue;
        }
        EXPECT_TRUE(Resultado);
        EXPECT_EQ(S.RetWS(), U("<ret>ok</ret>"));
        // Stops the test here on a missing request, since last() needs a list that is not empty.
        ASSERT_EQ(Requisicoes.size(), Antes + 1);
        EXPECT_EQ(Requisicoes.last().Corpo, Caso.Corpo);
        EXPECT_EQ(Requisicoes.last().Caminho, QByteArray("/ws/status.asmx"));
        // Header names are matched without regard to case, but the line found is compared exactly,
        // quotes included. Without such a line Soap stays empty and equals the "" of the case.
        QByteArray Soap;
        for (const QByteArray& Linha : Requisicoes.last().Cabecalhos)
            if (Linha.toLower().startsWith("soapaction"))
                Soap = Linha;
        EXPECT_EQ(Soap, QByteArray(Caso.Soap));
    }
}

TEST(DFeWebService, ArquivosDePedidoEResposta)
{
    // Geral turns on the plain XML files and WebServices the "-soap" ones, each for request and
    // answer. Without a request name both request files drop out, which leaves two of the four.
    struct TCaso {
        bool Geral, WebServices, ComArqEnv;
        QStringList Arquivos;
    } Casos[] = {
        {true, true, true,
         {U("20240315100000-ped-sta-soap.xml"), U("20240315100000-ped-sta.xml"), U("20240315100000-sta-soap.xml"),
          U("20240315100000-sta.xml")}},
        {false, true, true, {U("20240315100000-ped-sta-soap.xml"), U("20240315100000-sta-soap.xml")}},
        {true, true, false, {U("20240315100000-sta-soap.xml"), U("20240315100000-sta.xml")}},
        {false, false, true, {}},
    };
    for (const TCaso& Caso : Casos) {
        // The trace shows the three switches as digits: "011" is the case with Geral off and the
        // other two on.
        SCOPED_TRACE(std::to_string(Caso.Geral) + std::to_string(Caso.WebServices) + std::to_string(Caso.ComArqEnv));
        TComponente C;
        C.DFe.Configuracoes().Geral().Salvar = Caso.Geral;
        C.DFe.Configuracoes().WebServices().Salvar = Caso.WebServices;
        // The callback supplies body and HTTP status itself, so no server is needed for the
        // address below.
        C.DFe.OnTransmit = [](const QByteArray&, const QString&, const QString&, const QString&, QByteArray& Resposta,
                              int& Http, int&) {
            Resposta = "<ret>ok</ret>";
            Http = 200;
        };
        TServicoTeste S(&C.DFe);
        S.UrlDada = U("https://sefaz.exemplo/ws");
        if (!Caso.ComArqEnv)
            S.SemArquivos();
        ASSERT_EQ(Executa(S), SemErro);
        EXPECT_EQ(C.Arquivos(), Caso.Arquivos);
        // The saved envelope must equal the sent one, with a single XML declaration at its start.
        if (Caso.Arquivos.contains(U("20240315100000-ped-sta-soap.xml")))
            EXPECT_EQ(TesteAmbiente::LeArquivo(C.Pasta + U("/20240315100000-ped-sta-soap.xml")),
                      Envelope.mid(Envelope.indexOf("<soap12:Envelope")).prepend(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
}

TEST(DFeWebService, CertificadoVencidoNaoEnvia)
{
    ServidorHttpTeste Servidor(TlsTeste());
    Servidor.Responde(200, "<ret>ok</ret>");
    // The company certificate ends at 31/12/2030 23:59:59 UTC; now is a minute later.
    const QDateTime Fim(QDate(2030, 12, 31), QTime(23, 59, 59), Qt::UTC);
    // Gives 01/01/2031 00:00:59 UTC, handed to the clock as local time.
    RelogioTeste().Ajusta(Fim.addSecs(60).toLocalTime());
    for (bool Verifica : {true, false}) {
        SCOPED_TRACE(Verifica);
        TComponente C;
        C.DFe.Configuracoes().Certificados().VerificarValidade = Verifica;
        TServicoTeste S(&C.DFe);
        S.UrlDada = Servidor.Endereco() + U("/ws");
        const qsizetype Antes = Servidor.RequisicoesCompletas().size();
        const QString Erro = Executa(S);
        if (Verifica) {
            // The message shows the local day of the end, so the expected date is converted too:
            // at UTC-3 it is 31/12/2030, at UTC+1 already 01/01/2031.
            EXPECT_EQ(Erro, U("\r\nData de Validade do Certificado já expirou: ") +
                                Fim.toLocalTime().toString(U("dd/MM/yyyy")));
            EXPECT_EQ(Servidor.RequisicoesCompletas().size(), Antes);
            // Not even a failed handshake: the validity check comes before the connection.
            EXPECT_EQ(Servidor.FalhasTLS(), 0);
        } else {
            EXPECT_EQ(Erro, SemErro);
            EXPECT_EQ(Servidor.RequisicoesCompletas().size(), Antes + 1);
        }
    }
}

TEST(DFeWebService, NovasTentativasLimitadas)
{
    struct TCaso {
        const char* Nome;
        // Chamada counts the error callbacks of one case from 1. In the first case call 1 asks for
        // another try and call 2 reports the error as handled, hence two posts. A handler that
        // always asks again is cut off at MaximoTentativas, and one that sets neither flag gets
        // one post and the error.
        std::function<void(int Chamada, bool& Retentar, bool& Tratado)> Trata;
        int Posts;
        QString Erro;
    } Casos[] = {
        {"de novo, depois tratado",
         [](int Chamada, bool& Retentar, bool& Tratado) {
             Retentar = Chamada == 1;
             Tratado = Chamada == 2;
         },
         2, SemErro},
        {"sempre de novo", [](int, bool& Retentar, bool&) { Retentar = true; }, TDFeWebService::MaximoTentativas,
         U("\r\nErro ao Transmitir")},
        {"sem tratar", [](int, bool&, bool&) {}, 1, U("\r\nErro ao Transmitir")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        TComponente C;
        int Posts = 0;
        int Chamadas = 0;
        C.DFe.OnTransmit = [&](const QByteArray&, const QString&, const QString&, const QString&, QByteArray& Resposta,
                               int&, int& Interno) {
            ++Posts;
            // A partial body together with an error code: the handled case below must not find
            // this text in RetornoWS.
            Resposta = "<meia/>";
            Interno = 12029;
        };
        C.DFe.OnTransmitError = [&](int, int Interno, const QString& URL, const QByteArray&, const QString& Acao,
                                    bool& Retentar, bool& Tratado) {
            EXPECT_EQ(Interno, 12029);
            EXPECT_EQ(URL, U("https://sefaz.exemplo/ws"));
            EXPECT_EQ(Acao, U("urn:acao"));
            Caso.Trata(++Chamadas, Retentar, Tratado);
        };
        TServicoTeste S(&C.DFe);
        S.UrlDada = U("https://sefaz.exemplo/ws");
        // Starts as true so that the false expected below can only come from Executar.
        bool Resultado = true;
        EXPECT_EQ(Executa(S, &Resultado), Caso.Erro);
        EXPECT_EQ(Posts, Caso.Posts);
        if (Caso.Erro == SemErro) {
            // Handled: the call goes on with an empty answer.
            EXPECT_FALSE(Resultado);
            EXPECT_EQ(S.RetornoWS(), QString());
        }
    }
}

TEST(DFeWebService, PeloIntegrador)
{
    const QString Entrada = TesteAmbiente::PastaNova(U("ws-entrada"));
    const QString Saida = TesteAmbiente::PastaNova(U("ws-saida"));
    RelogioIntegrador Relogio;
    TRelogio* Anterior = InstalaRelogio(&Relogio);
    IntegradorFalso Falso(Entrada, Saida);
    // The fake acts whenever the integrator sleeps on this clock, so both sides of the file
    // exchange run in turns within one thread.
    Relogio.AoDormir = [&](const QDateTime& Agora) { Falso.Age(Agora); };
    // A fixed draw makes the code the same on every run.
    DefineSorteioCodigo([](int) { return 4321; });
    TZIVoIntegrador Integrador;
    Integrador.SetPastaInput(Entrada);
    Integrador.SetPastaOutput(Saida);

    struct TCaso {
        // Fields between bars. With seven of them the last is the answer in Base64; with six there
        // is no answer and the third, "Rejeitado", becomes the error; two are too few to be an
        // answer at all.
        QByteArray Campos;
        QString Erro;
        QString Retorno;
    } Casos[] = {
        {"0|1|2|3|4|5|" + QByteArray("<ret>ok</ret>").toBase64(), SemErro, U("<ret>ok</ret>")},
        {"0|1|Rejeitado|3|4|5", U("\r\nRejeitado"), {}},
        {"0|1", U("\r\nResposta do Integrador inválida"), {}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Campos.constData());
        // Holds Caso by reference, so it is set anew in each pass and serves only that pass.
        Falso.Responde = [&](int Sessao, const QByteArray&) {
            return IntegradorFalso::Resposta(Sessao, "<retorno>" + Caso.Campos + "</retorno>");
        };
        TComponente C;
        C.DFe.SetIntegrador(&Integrador);
        TServicoTeste S(&C.DFe);
        S.UrlDada = U("https://sefaz.exemplo/ws");
        EXPECT_EQ(Executa(S), Caso.Erro);
        EXPECT_EQ(S.RetWS(), Caso.Retorno);
        // The envelope goes in Base64 with the version and state of the call.
        EXPECT_TRUE(Integrador.Parametros.contains(U("dados=") + QString::fromLatin1(Envelope.toBase64())));
        EXPECT_TRUE(Integrador.Parametros.contains(U("versaoDados=")));
        EXPECT_TRUE(Integrador.Parametros.contains(U("cUF=35")));
    }
    // The draw and the clock outlive the test, and Relogio is a local, so the former clock must be
    // back before the function ends. The loop uses only EXPECT, so a failed check still gets here.
    DefineSorteioCodigo({});
    InstalaRelogio(Anterior);
}

}  // namespace DFeWebServiceTestCasos

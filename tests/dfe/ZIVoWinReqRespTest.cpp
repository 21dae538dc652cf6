/*
 * Posts to a local HTTPS test server through the WinHTTP and WinINet request objects and checks
 * both sides: the answer, codes and error text the caller gets, and the request the server
 * received. Pronto builds an object that trusts the test authority, and Posta runs Execute and
 * returns the error message as text, or SemErro when nothing was thrown. The test with client
 * certificates takes them from a token or a PFX and needs the PKCS#11 module that its fixture sets
 * beforehand. The others use a server that asks for no certificate, or need no server.
 */
#include "CertificadosPKCS11.h"
#include "CertificadosTeste.h"
#include "DFeTeste.h"
#include "ServidorHttpTeste.h"
#include "TokenTeste.h"
#include "ZIVoWinReqResp.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoWinReqRespTestCasos {

using CertificadosTeste::Certificado;

namespace {
// The literals are UTF-8, and reading them as such keeps the accents of the expected messages.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");

// A server that asks for no client certificate.
ServidorHttpTeste::TTls Tls(TCertificadoTesteTipo Servidor = ctServidor, int Versao = 0)
{
    return TlsTeste(Servidor, Versao, false);
}

// The shop's certificate with its key: on "TOKEN A" (logged in), or from PFX data in memory.
struct TCertificadoLoja {
    // Must outlive the requests that use it, since they hold only the raw pointer handed out by
    // Contexto.
    TDFeSSL SSL;
    explicit TCertificadoLoja(bool NoToken)
    {
        if (NoToken) {
            // On the token the certificate is found by its serial number and unlocked with the
            // PIN; the PFX branch passes the file's bytes and its password instead.
            SSL.SetSSLCryptLib(cryWinCrypt);
            SSL.SetNumeroSerie(TokenTeste::SerieEmpresa());
            SSL.SetSenha(TokenTeste::PinTeste());
        } else {
            SSL.SetSSLCryptLib(cryOpenSSL);
            SSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
            SSL.SetSenha(CertificadosTeste::SenhaTeste());
        }
    }
    // The static_cast is not checked at run time, so it holds only while CertContextWinApi gives a
    // TCertificadoPKCS11 for both ways of loading.
    TCertificadoPKCS11* Contexto() { return static_cast<TCertificadoPKCS11*>(SSL.CertContextWinApi()); }
};

enum TObjeto { oWinHTTP, oWinINet };
std::unique_ptr<TZIVoWinReqResp> Cria(TObjeto Objeto)
{
    if (Objeto == oWinHTTP)
        return std::make_unique<TZIVoWinHTTPReqResp>();
    return std::make_unique<TZIVoWinINetReqResp>();
}
const char* Nome(TObjeto Objeto) { return Objeto == oWinHTTP ? "WinHTTP" : "WinINet"; }

// A request object pointed at the server, trusting the test authority.
std::unique_ptr<TZIVoWinReqResp> Pronto(TObjeto Objeto, const QString& Url, TCertificadoPKCS11* Cert = nullptr)
{
    auto R = Cria(Objeto);
    R->Url = Url;
    // Without this authority the server's certificate would be refused, as the case with another
    // authority shows with error 12045.
    R->ArquivoCA = Certificado(ctAC).ArquivoPem;
    // Null means that the object presents no client certificate.
    R->CertContext = Cert;
    R->TimeOut = 5000;
    return R;
}

// The default body has accented letters, so the server side can check that UTF-8 text arrives byte
// for byte.
QString Posta(TZIVoWinReqResp& R, QByteArray& Resposta, const QByteArray& Corpo = "<env>ação</env>")
{
    return ErroDe([&] { R.Execute(Corpo, Resposta); });
}

struct TTokenTeste : ::testing::Test {
    // The module must be set before a TCertificadoLoja is built on the token; TearDown clears it
    // again so that later tests do not inherit it.
    void SetUp() override { CertificadosPKCS11::DefineModulo(TokenTeste::Modulo()); }
    void TearDown() override { CertificadosPKCS11::DefineModulo(QString()); }
};
using TWinReqRespTeste = TTokenTeste;
}  // namespace

TEST(ZIVoWinReqResp, DivisaoDaUrlEHost)
{
    struct TCaso {
        const char* Url;
        const char* Protocolo;
        const char* Host;
        int Porta;
        const char* Objeto;
        const char* LinhaHost;
    } Casos[] = {
        {"https://h/p?q", "https", "h", 443, "/p?q", "Host: h\r\n"},
        {"http://h:8080/x", "http", "h", 8080, "/x", "Host: h:8080\r\n"},
        {"https://h", "https", "h", 443, "/", "Host: h\r\n"},
        {"https://h?x=1", "https", "h", 443, "/?x=1", "Host: h\r\n"},
        {"HTTPS://h:443/a/b.asmx", "HTTPS", "h", 443, "/a/b.asmx", "Host: h\r\n"},
        {"https://h:8443/a", "https", "h", 8443, "/a", "Host: h:8443\r\n"},
        {"http://h:443/a", "http", "h", 443, "/a", "Host: h:443\r\n"},
        {"h/ws", "http", "h", 80, "/ws", "Host: h\r\n"},
    };
    TZIVoWinHTTPReqResp R;
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Url);
        const auto P = TZIVoWinReqResp::DivideUrl(U(Caso.Url));
        EXPECT_EQ(P.Protocolo, U(Caso.Protocolo));
        EXPECT_EQ(P.Host, U(Caso.Host));
        EXPECT_EQ(P.Porta, Caso.Porta);
        EXPECT_EQ(P.Objeto, U(Caso.Objeto));
        // Host has to be the first line of the block.
        EXPECT_TRUE(R.BlocoCabecalhos(P).startsWith(Caso.LinhaHost)) << R.BlocoCabecalhos(P).constData();
    }
}

TEST(ZIVoWinReqResp, TextosDeErroEExecuteDaBase)
{
    // A code without a text of its own, such as 12004 or 0, gives only the number.
    const struct {
        int Codigo;
        const char* Texto;
    } Casos[] = {
        {12002, "Erro: 12002 - TimeOut de Requisição"},
        {12029, "Erro: 12029 - Conexão com o Servidor falhou"},
        {12045, "Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"},
        {12157, "Erro: 12157 - Erro relacionado ao Canal Seguro"},
        {12004, "Erro: 12004"},
        {0, "Erro: 0"},
    };
    TZIVoWinINetReqResp R;
    for (const auto& Caso : Casos)
        EXPECT_EQ(R.GetWinInetError(Caso.Codigo), U(Caso.Texto));

    // The base class can be created, but its Execute only raises an error that names the class;
    // the two derived objects supply the real one.
    TZIVoWinReqResp Base;
    QByteArray Resposta;
    EXPECT_EQ(Posta(Base, Resposta), U("Metodo \"Execute\" não implementado em TZIVoWinReqResp"));
}

TEST_F(TWinReqRespTeste, CabecalhosECertificadoDoCliente)
{
    // Uses TlsTeste directly, not the Tls helper, because here the server has to ask for the
    // client's certificate.
    ServidorHttpTeste Servidor(TlsTeste());
    Servidor.Responde(200, "<ret>ok</ret>");
    // Eight posts in all go to the same server: token or PFX, each object, with and without an
    // action.
    for (bool NoToken : {true, false}) {
        TCertificadoLoja Loja(NoToken);
        for (TObjeto Objeto : {oWinHTTP, oWinINet}) {
            for (const char* Acao : {"urn:acao", ""}) {
                SCOPED_TRACE(std::string(Nome(Objeto)) + (NoToken ? " token " : " pfx ") + Acao);
                auto R = Pronto(Objeto, Servidor.Endereco() + U("/ws?wsdl"), Loja.Contexto());
                R->SOAPAction = U(Acao);
                QByteArray Resposta;
                // An ASSERT, since after a failed post the last request recorded would belong to
                // an earlier round or not exist.
                ASSERT_EQ(Posta(*R, Resposta), SemErro);
                EXPECT_EQ(Resposta, QByteArray("<ret>ok</ret>"));
                EXPECT_EQ(R->HTTPResultCode(), 200);
                EXPECT_EQ(R->InternalErrorCode(), 0);

                const ServidorHttpTeste::TRequisicao Req = Servidor.RequisicoesCompletas().last();
                EXPECT_EQ(Req.Metodo, QByteArray("POST"));
                EXPECT_EQ(Req.Caminho, QByteArray("/ws?wsdl"));
                EXPECT_EQ(Req.Corpo, QByteArray("<env>ação</env>"));
                // The subject is read on the server, so it proves that the certificate was really
                // presented in the TLS handshake.
                EXPECT_TRUE(Req.SujeitoCliente.contains(U("EMPRESA TESTE LTDA:11222333000181")));
                // The block, line after line, as the object builds it.
                QList<QByteArray> Bloco{"Host: 127.0.0.1:" + QByteArray::number(Servidor.Porta()),
                                        "Content-Type: application/soap+xml; charset=utf-8",
                                        "Accept-Charset: utf-8"};
                // An empty action must leave the header out altogether, not send it empty.
                if (*Acao)
                    Bloco << "SOAPAction: \"" + QByteArray(Acao) + '"';
                // The block is located by its Host line and compared as one run, 4 lines with an
                // action and 3 without. Headers added by the transport may stand before or after
                // it, but not in between.
                const qsizetype Inicio = Req.Cabecalhos.indexOf(Bloco.first());
                ASSERT_GE(Inicio, 0);
                EXPECT_EQ(Req.Cabecalhos.mid(Inicio, Bloco.size()), Bloco);
                // Catches a transport that adds a Host line of its own beside the one in the
                // block.
                EXPECT_EQ(Req.Cabecalhos.count(Bloco.first()), 1);
                // Compared in lower case, because HTTP header names do not distinguish case.
                for (const QByteArray& Linha : Req.Cabecalhos)
                    if (!*Acao)
                        EXPECT_FALSE(Linha.toLower().startsWith("soapaction")) << Linha.data();
                EXPECT_TRUE(Req.Cabecalhos.contains(QByteArray("User-Agent: ") +
                                                    (Objeto == oWinHTTP ? "WinHTTP ZIVo/1.0" : AgenteClienteSOAP)));
            }
        }
    }
}

TEST(ZIVoWinReqResp, FalhasDeTransporte)
{
    // The inner scope starts a server only to learn a free port. Once it is destroyed nobody
    // listens there, and a connection is refused.
    quint16 PortaFechada;
    {
        ServidorHttpTeste Fechado(Tls());
        PortaFechada = Fechado.Porta();
    }
    ServidorHttpTeste OutraAC(Tls(ctServidorOutraAC));
    ServidorHttpTeste Lento(Tls());
    // For a refused connection or a certificate not accepted, both objects fail while sending and
    // differ only in the first line. When the answer is late, WinHTTP reports a failure in
    // receiving, while WinINet keeps its usual text.
    struct TCaso {
        const char* Nome;
        QString Url;
        int Codigo;
        const char* WinHTTP;  // the message of each object
        const char* WinINet;
    } Casos[] = {
        {"porta fechada", QStringLiteral("https://127.0.0.1:%1/ws").arg(PortaFechada), 12029,
         "Falha no Envio da Requisição.\r\nErro: 12029 - Conexão com o Servidor falhou",
         "Erro: Requisição não enviada.\r\nErro: 12029 - Conexão com o Servidor falhou"},
        {"servidor de outra autoridade", OutraAC.Endereco() + U("/ws"), 12045,
         "Falha no Envio da Requisição.\r\nErro: 12045 - Certificado raiz não é confiável pelo provedor de confiança",
         "Erro: Requisição não enviada.\r\nErro: 12045 - Certificado raiz não é confiável pelo provedor de "
         "confiança"},
        {"resposta depois do prazo", Lento.Endereco() + U("/ws"), 12002,
         "Falha Recebendo Dados. Erro:Erro: 12002 - TimeOut de Requisição",
         "Erro: Requisição não enviada.\r\nErro: 12002 - TimeOut de Requisição"},
    };
    for (const TCaso& Caso : Casos) {
        for (TObjeto Objeto : {oWinHTTP, oWinINet}) {
            SCOPED_TRACE(std::string(Caso.Nome) + " " + Nome(Objeto));
            Lento.Responde(200, "<ret/>", 4000);
            auto R = Pronto(Objeto, Caso.Url);
            // The limit of 800 ms is well under the server's delay of 4000 ms. The bound of 3000
            // ms below lies between them, so passing it means that the object gave up by itself
            // and did not wait for the answer.
            R->TimeOut = 800;
            // Filled beforehand to show that a failed Execute empties the caller's buffer.
            QByteArray Resposta = "resto";
            QElapsedTimer Relogio;
            Relogio.start();
            EXPECT_EQ(Posta(*R, Resposta), U(Objeto == oWinHTTP ? Caso.WinHTTP : Caso.WinINet));
            EXPECT_LT(Relogio.elapsed(), 3000);
            EXPECT_EQ(R->InternalErrorCode(), Caso.Codigo);
            // No status line was received, so the HTTP code stays 0 and only the internal code
            // tells what happened.
            EXPECT_EQ(R->HTTPResultCode(), 0);
            EXPECT_TRUE(Resposta.isEmpty());
        }
    }
}

TEST(ZIVoWinReqResp, AbortarDeOutraThread)
{
    ServidorHttpTeste Servidor(Tls());
    for (TObjeto Objeto : {oWinHTTP, oWinINet}) {
        SCOPED_TRACE(Nome(Objeto));
        Servidor.Responde(200, "<ret/>", 5000, true);
        auto R = Pronto(Objeto, Servidor.Endereco() + U("/ws"));
        // Aborts after 400 ms, while Execute is still waiting. Both the server's delay and the
        // object's own limit are 5000 ms, so an end before 3000 ms can only come from the abort.
        std::thread Abortador([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            R->Abortar();
        });
        QElapsedTimer Relogio;
        Relogio.start();
        QByteArray Resposta;
        EXPECT_EQ(Posta(*R, Resposta), U("Conexão foi abortada"));
        // The thread uses R by reference and must be joined before R goes. That is why the check
        // above is an EXPECT: an ASSERT would leave the test with the thread still joinable, and
        // that ends the whole program.
        Abortador.join();
        EXPECT_LT(Relogio.elapsed(), 3000);

        // The object posts again afterwards.
        Servidor.Responde(200, "<ret/>");
        // The abort applies to one request only and must not be remembered by the next Execute.
        EXPECT_EQ(Posta(*R, Resposta), SemErro);
        EXPECT_EQ(Resposta, QByteArray("<ret/>"));
    }
}

TEST(ZIVoWinReqResp, VersoesDeTLSDoWinHTTP)
{
    const QString Canal = U("Erro: 12157 - Erro relacionado ao Canal Seguro");
    // Read from the OpenSSL library in use, because the message for LT_SSLv3 quotes it and changes
    // with the installed library.
    const QString Versao = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    // LT_all reaches servers of TLS 1.2 and 1.3 but not 1.1. LT_TLSv1_2 means exactly that
    // version, so a server of 1.3 refuses it. LT_TLSv1 fails even against a server of TLS 1.0, and
    // LT_SSLv3 fails earlier, while the option is set and before anything is sent.
    struct TCaso {
        TSSLType Cliente;
        int Servidor;
        QString Erro;  // empty: the post goes through
    } Casos[] = {
        {LT_all, TLS1_2_VERSION, {}},
        {LT_all, TLS1_3_VERSION, {}},
        {LT_SSHv2, TLS1_3_VERSION, {}},
        {LT_TLSv1_2, TLS1_2_VERSION, {}},
        {LT_TLSv1_2, TLS1_3_VERSION, U("Falha no Envio da Requisição.\r\n") + Canal},
        {LT_TLSv1, TLS1_VERSION, U("Falha no Envio da Requisição.\r\n") + Canal},
        {LT_all, TLS1_1_VERSION, U("Falha no Envio da Requisição.\r\n") + Canal},
        {LT_SSLv3, 0,
         U("Falha ajustando WINHTTP_OPTION_SECURE_PROTOCOLS. Erro:") + Canal + U("\r\n") + Versao +
             U(", não suporta LT_SSLv3")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(SSLTypeNome(Caso.Cliente).toStdString() + " " + std::to_string(Caso.Servidor));
        // The version is fixed when the server is built, so each case needs its own.
        ServidorHttpTeste Servidor(Tls(ctServidor, Caso.Servidor));
        Servidor.Responde(200, "<ret/>");
        auto R = Pronto(oWinHTTP, Servidor.Endereco() + U("/ws"));
        R->SSLType = Caso.Cliente;
        QByteArray Resposta;
        EXPECT_EQ(Posta(*R, Resposta), Caso.Erro.isEmpty() ? SemErro : Caso.Erro);
    }
}

TEST(ZIVoWinReqResp, CorpoVazioEStatusDeErro)
{
    ServidorHttpTeste Servidor(Tls());
    // The objects differ on an empty body: WinINet reports it as an error with code 0, although
    // the status is 200, and WinHTTP accepts it. A status of 500 with a body is no error for
    // either.
    struct TCaso {
        TObjeto Objeto;
        int Status;
        const char* Corpo;
        const char* Erro;
    } Casos[] = {
        {oWinINet, 200, "", "Erro: Requisição não enviada.\r\nErro: 0"},
        {oWinHTTP, 200, "", "<sem erro>"},
        // The status is for the caller to judge.
        {oWinINet, 500, "<soap:Fault/>", "<sem erro>"},
        {oWinHTTP, 500, "<soap:Fault/>", "<sem erro>"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(std::string(Nome(Caso.Objeto)) + " " + std::to_string(Caso.Status));
        Servidor.Responde(Caso.Status, Caso.Corpo);
        auto R = Pronto(Caso.Objeto, Servidor.Endereco() + U("/ws"));
        QByteArray Resposta;
        EXPECT_EQ(Posta(*R, Resposta), U(Caso.Erro));
        EXPECT_EQ(Resposta, QByteArray(Caso.Corpo));
        // The status is kept even when Execute raised an error, as in the empty WinINet case.
        EXPECT_EQ(R->HTTPResultCode(), Caso.Status);
    }
}

TEST(ZIVoWinReqResp, DadosConvertidosParaUTF8QuandoPedido)
{
    ServidorHttpTeste Servidor(Tls());
    Servidor.Responde(200, "<ret/>");
    // The bytes E7 and E3 are ç and ã in Windows-1252 and are not valid UTF-8 here, so converted
    // and untouched bodies cannot be confused.
    const QByteArray Windows1252 = "<env>a\xE7\xE3o</env>";
    for (bool Converte : {true, false}) {
        auto R = Pronto(oWinINet, Servidor.Endereco() + U("/ws"));
        R->EncodeDataToUTF8 = Converte;
        QByteArray Resposta;
        ASSERT_EQ(Posta(*R, Resposta, Windows1252), SemErro);
        // With the option on, the server gets two bytes for each accented letter; with it off, it
        // gets the caller's bytes as they were.
        EXPECT_EQ(Servidor.RequisicoesCompletas().last().Corpo, Converte ? QByteArray("<env>ação</env>") : Windows1252);
    }
}

}  // namespace ZIVoWinReqRespTestCasos

#include "CertificadosPKCS11.h"
#include "DFeHttpWinHttp.h"
#include "DFeTeste.h"
#include "TokenTeste.h"
#include "ZIVoWinReqResp.h"

#include <QElapsedTimer>
#include <thread>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeHttpWinHttpTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");

// A facade of a library set with the shop's certificate on "TOKEN A".
void PreparaNoToken(TDFeSSL& SSL, TSSLLib Lib)
{
    TSSLCryptLib Crypt;
    TSSLHttpLib Http;
    TSSLXmlSignLib Assinatura;
    SSLLibEscolhas(Lib, Crypt, Http, Assinatura);
    SSL.SetSSLCryptLib(Crypt);
    SSL.SetSSLHttpLib(Http);
    SSL.SetNumeroSerie(TokenTeste::SerieEmpresa());
    SSL.SetSenha(TokenTeste::PinTeste());
    SSL.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
}

QString Envia(TDFeSSL& SSL, const QString& Url, QByteArray& Resposta, const QString& Acao = QString())
{
    QByteArray Xml = "<env>ação</env>";
    return ErroDe([&] { Resposta = SSL.Enviar(Xml, Url, Acao); });
}

struct TTokenTeste : ::testing::Test {
    void SetUp() override { CertificadosPKCS11::DefineModulo(TokenTeste::Modulo()); }
    void TearDown() override { CertificadosPKCS11::DefineModulo(QString()); }
};
using TDFeHttpWindowsTeste = TTokenTeste;
}  // namespace

TEST_F(TDFeHttpWindowsTeste, ConjuntosPostamComOCertificadoDoToken)
{
    ServidorHttpTeste Servidor(TlsTeste());
    struct TCaso {
        TSSLLib Lib;
        const char* Classe;
        const char* Agente;
        int StatusLido;  // what the back-end gives as HTTP status after the post
    } Casos[] = {
        {libWinCrypt, "TDFeHttpWinHttp", "WinHTTP ZIVo/1.0", 200},
        {libCapicom, "TDFeHttpWinHttp", AgenteClienteSOAP, 200},
        {libCapicomSoap, "TDFeHttpIndy", AgenteClienteSOAP, 0},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Classe + std::string(" ") + Caso.Agente);
        Servidor.Responde(200, "<ret>ok</ret>");
        TDFeSSL SSL;
        PreparaNoToken(SSL, Caso.Lib);
        EXPECT_EQ(SSL.SSLHttpClass()->NomeClasse(), U(Caso.Classe));
        QByteArray Resposta;
        ASSERT_EQ(Envia(SSL, Servidor.Endereco() + U("/ws"), Resposta, U("urn:x")), SemErro);
        EXPECT_EQ(Resposta, QByteArray("<ret>ok</ret>"));
        EXPECT_EQ(SSL.HTTPResultCode(), Caso.StatusLido);
        EXPECT_EQ(SSL.InternalErrorCode(), 0);
        EXPECT_EQ(SSL.CertTipo(), tpcA3);
        const ServidorHttpTeste::TRequisicao R = Servidor.RequisicoesCompletas().last();
        EXPECT_TRUE(R.SujeitoCliente.contains(U("EMPRESA TESTE LTDA:11222333000181")));
        EXPECT_EQ(R.Corpo, QByteArray("<env>ação</env>"));
        EXPECT_TRUE(R.Cabecalhos.contains("User-Agent: " + QByteArray(Caso.Agente)));
        EXPECT_TRUE(R.Cabecalhos.contains("SOAPAction: \"urn:x\""));
        // The facade's content type, as the back-end sends it.
        EXPECT_TRUE(R.Cabecalhos.contains(Caso.Lib == libCapicomSoap
                                              ? QByteArray("Content-Type: application/soap+xml; charset=utf-8")
                                              : QByteArray("Content-Type: application/soap+xml; charset=utf-8; "
                                                           "charset=utf-8")));

        // A failing status: the three lines, and the WinHTTP object's body kept.
        Servidor.Responde(500, "<soap:Fault/>");
        const QString Url = Servidor.Endereco() + U("/ws");
        const QString Erro = Envia(SSL, Url, Resposta);
        if (Caso.Lib == libCapicomSoap) {
            EXPECT_EQ(Erro, U("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: %1\r\nErro HTTP 500\r\n<soap:Fault/>").arg(Url));
        } else {
            EXPECT_EQ(Erro, U("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: %1\r\n").arg(Url));
            EXPECT_EQ(static_cast<TDFeHttpWinHttp*>(SSL.SSLHttpClass())->Resposta(), QByteArray("<soap:Fault/>"));
        }
    }
}

TEST(DFeHttpWindows, FalhaDoTransporteNoTextoDoBackEnd)
{
    ServidorHttpTeste OutraAC(TlsTeste(ctServidorOutraAC));
    const QString Url = OutraAC.Endereco() + U("/ws");
    const QString Raiz = U("Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança");
    struct TCaso {
        TSSLHttpLib Http;
        QString Erro;
    } Casos[] = {
        {httpWinHttp, U("Erro Interno: 12045\r\nErro HTTP: 0\r\nURL: %1\r\nFalha no Envio da Requisição.\r\n").arg(Url) +
                          Raiz},
        {httpWinINet,
         U("Erro Interno: 12045\r\nErro HTTP: 0\r\nURL: %1\r\nErro: Requisição não enviada.\r\n").arg(Url) + Raiz},
        // The SOAP object gives its failure number as the status.
        {httpIndy, U("Erro Interno: 0\r\nErro HTTP: 12045\r\nURL: %1\r\n").arg(Url) + Raiz},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(SSLHttpLibNome(Caso.Http).toStdString());
        TDFeSSL SSL;
        SSL.SetSSLHttpLib(Caso.Http);
        SSL.UseCertificateHTTP = false;
        SSL.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
        QByteArray Resposta;
        EXPECT_TRUE(Envia(SSL, Url, Resposta).startsWith(Caso.Erro)) << Envia(SSL, Url, Resposta).toStdString();
    }
}

TEST(DFeHttpWindows, CredenciaisDoProxySoQuandoDadas)
{
    // A plain loopback listener records the CONNECT each back-end sends to its proxy.
    struct TCaso {
        TSSLHttpLib Http;
        const char* Usuario;
        const char* Senha;
        const char* Autorizacao;  // the Proxy-Authorization line expected; empty: none
    } Casos[] = {
        {httpIndy, "fulano", "segredo", "Proxy-Authorization: Basic ZnVsYW5vOnNlZ3JlZG8="},
        {httpIndy, "", "", ""},
        {httpIndy, "  ", "", ""},
        {httpWinHttp, "fulano", "segredo", "Proxy-Authorization: Basic ZnVsYW5vOnNlZ3JlZG8="},
        {httpWinHttp, "", "", ""},
        {httpWinINet, "fulano", "segredo", "Proxy-Authorization: Basic ZnVsYW5vOnNlZ3JlZG8="},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(SSLHttpLibNome(Caso.Http).toStdString() + " '" + Caso.Usuario + "'");
        ServidorHttpTeste Proxy;
        TDFeSSL SSL;
        SSL.SetSSLHttpLib(Caso.Http);
        SSL.UseCertificateHTTP = false;
        SSL.ProxyHost = U("127.0.0.1");
        SSL.ProxyPort = QString::number(Proxy.Porta());
        SSL.ProxyUser = U(Caso.Usuario);
        SSL.ProxyPass = U(Caso.Senha);
        QByteArray Resposta;
        EXPECT_NE(Envia(SSL, U("https://sefaz.exemplo:443/ws"), Resposta), SemErro);
        const auto Requisicoes = Proxy.RequisicoesCompletas();
        ASSERT_EQ(Requisicoes.size(), 1);
        EXPECT_EQ(Requisicoes[0].Metodo, QByteArray("CONNECT"));
        EXPECT_EQ(Requisicoes[0].Caminho, QByteArray("sefaz.exemplo:443"));
        QByteArray Achada;
        for (const QByteArray& Linha : Requisicoes[0].Cabecalhos)
            if (Linha.toLower().startsWith("proxy-authorization"))
                Achada = Linha;
        EXPECT_EQ(Achada, QByteArray(Caso.Autorizacao));
    }
}

TEST(DFeHttpWindows, IndyAbortadoDeOutraThread)
{
    ServidorHttpTeste Servidor(TlsTeste(ctServidor, 0, false));
    Servidor.Responde(200, "<ret/>", 5000, true);
    TDFeSSL SSL;
    SSL.SetSSLHttpLib(httpIndy);
    SSL.UseCertificateHTTP = false;
    SSL.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
    TDFeSSLHttpClass* BackEnd = SSL.SSLHttpClass();
    std::thread Abortador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        BackEnd->Abortar();
    });
    QElapsedTimer Relogio;
    Relogio.start();
    QByteArray Resposta;
    const QString Erro = Envia(SSL, Servidor.Endereco() + U("/ws"), Resposta);
    Abortador.join();
    EXPECT_TRUE(Erro.endsWith(U("\r\nConexão foi abortada"))) << Erro.toStdString();
    EXPECT_LT(Relogio.elapsed(), 3000);

    // A fresh request object posts the next one.
    Servidor.Responde(200, "<ret/>");
    EXPECT_EQ(Envia(SSL, Servidor.Endereco() + U("/ws"), Resposta), SemErro);
    EXPECT_EQ(Resposta, QByteArray("<ret/>"));
}

}  // namespace DFeHttpWinHttpTestCasos

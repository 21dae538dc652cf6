/*
 * Sends posts through TDFeSSL, with the OpenSSL choices for cryptography and HTTP, to a test
 * server on the local machine. TCliente prepares the certificate and the accepted root, and its
 * Envia turns the outcome into a text: the error message, or SemErro. Each test compares that text
 * with the result codes of the SSL object and with the requests the server recorded, so a refusal
 * is also checked from the other side. The timing tests measure elapsed time against bounds placed
 * well under the server's delay.
 */
#include "CertificadosTeste.h"
#include "DFeHttpOpenSSL.h"
#include "Ambiente.h"
#include "DFeTeste.h"
#include "Relogio.h"
#include "ServidorHttpTeste.h"

#include <QElapsedTimer>
#include <functional>

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeHttpOpenSSLTestCasos {

using CertificadosTeste::Certificado;
using CertificadosTeste::SenhaTeste;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
// The text ErroDe gives when the call raises nothing. It must match that text exactly, since
// successful posts are recognised by comparing with it.
const QString SemErro = QStringLiteral("<sem erro>");

// A client ready to post: company certificate with its password, and the test authority as
// accepted root. Tests change the public SSL member afterwards, before the first Envia, to create
// their case.
struct TCliente {
    TDFeSSL SSL;
    explicit TCliente(const QByteArray& Pfx = Certificado(ctEmpresa).Pfx)
    {
        SSL.SetSSLCryptLib(cryOpenSSL);
        SSL.SetSSLHttpLib(httpOpenSSL);
        SSL.SetDadosPFX(Pfx);
        SSL.SetSenha(SenhaTeste());
        SSL.ArquivoCA = Certificado(ctAC).ArquivoPem;
    }
    // Returns the error text. Resposta is assigned only when Enviar returns; if it raises an
    // error, the variable keeps what it had before.
    QString Envia(const ServidorHttpTeste& Servidor, QByteArray& Resposta, const QString& Acao = QString())
    {
        QByteArray Xml = "<env>ação</env>";
        return ErroDe([&] { Resposta = SSL.Enviar(Xml, Servidor.Endereco() + QStringLiteral("/ws"), Acao); });
    }
};

// Header lines of the last complete request. The empty case is handled apart because last() must
// not be called on an empty list.
QList<QByteArray> Cabecalhos(const ServidorHttpTeste& Servidor)
{
    const auto Requisicoes = Servidor.RequisicoesCompletas();
    return Requisicoes.isEmpty() ? QList<QByteArray>() : Requisicoes.last().Cabecalhos;
}
}  // namespace

TEST(DFeHttpOpenSSL, PostComCertificadoDoCliente)
{
    ServidorHttpTeste Servidor(TlsTeste());
    Servidor.Responde(200, "<ret>ok</ret>");
    // The same company certificate in two PFX forms; both must load and identify the same client
    // to the server.
    for (const QByteArray& Pfx : {Certificado(ctEmpresa).Pfx, Certificado(ctEmpresa).PfxLegado}) {
        TCliente C(Pfx);
        QByteArray Resposta;
        ASSERT_EQ(C.Envia(Servidor, Resposta, QStringLiteral("urn:x")), SemErro);
        EXPECT_EQ(Resposta, QByteArray("<ret>ok</ret>"));
        EXPECT_EQ(C.SSL.HTTPResultCode(), 200);
        const ServidorHttpTeste::TRequisicao R = Servidor.RequisicoesCompletas().last();
        EXPECT_EQ(R.Metodo, QByteArray("POST"));
        EXPECT_EQ(R.Caminho, QByteArray("/ws"));
        // The accented text must arrive as the same UTF-8 bytes that were sent.
        EXPECT_EQ(R.Corpo, QByteArray("<env>ação</env>"));
        EXPECT_TRUE(R.SujeitoCliente.contains(QStringLiteral("EMPRESA TESTE LTDA:11222333000181")));
        // Whole lines are compared, so the quotes around the action and the port in Host are part
        // of what is required.
        for (const QByteArray& Linha :
             {QByteArray("Content-Type: application/soap+xml; charset=utf-8"),
              QByteArray("User-Agent: Synapse OpenSSL ZIVo/1.0"),
              "Host: 127.0.0.1:" + QByteArray::number(Servidor.Porta()), QByteArray("SOAPAction: \"urn:x\"")})
            EXPECT_TRUE(R.Cabecalhos.contains(Linha)) << Linha.data();
        // With an Expect header, HTTP lets the client hold the body back until the server sends an
        // interim answer, which would delay the post.
        for (const QByteArray& Linha : R.Cabecalhos)
            EXPECT_FALSE(Linha.toLower().startsWith("expect")) << Linha.data();
    }
    // An empty action sends no SOAPAction.
    TCliente C;
    QByteArray Resposta;
    ASSERT_EQ(C.Envia(Servidor, Resposta), SemErro);
    // A loop over no headers would pass by itself; the assertion before it makes sure the post
    // went through.
    for (const QByteArray& Linha : Cabecalhos(Servidor))
        EXPECT_FALSE(Linha.toLower().startsWith("soapaction")) << Linha.data();
}

// The server's root is trusted when it is in the system's roots or in the CA file (a bundle).
TEST(DFeHttpOpenSSL, ServidorECertificadosAceitosERecusados)
{
    const QString Pasta = TesteAmbiente::PastaNova(QStringLiteral("raizes"));
    const QString Pacote = Pasta + QStringLiteral("pacote.pem");
    // The test authority comes second in the bundle, so reading only the first certificate of the
    // file would fail the case that uses it.
    TesteAmbiente::EscreveArquivo(Pacote, Certificado(ctOutraAC).Pem + Certificado(ctAC).Pem);
    const QString RaizTeste = Certificado(ctAC).ArquivoPem;
    struct TCaso {
        const char* Nome;
        TCertificadoTesteTipo Servidor;
        bool UsaCertificado;
        QString ArquivoCA;
        bool Aceito;
    } Casos[] = {
        {"raiz do servidor no arquivo", ctServidor, true, RaizTeste, true},
        {"raiz do servidor no meio do pacote", ctServidor, true, Pacote, true},
        {"sem certificado do cliente", ctServidor, false, RaizTeste, false},
        {"servidor de outra autoridade", ctServidorOutraAC, true, RaizTeste, false},
        {"servidor com outro nome", ctServidorOutroNome, true, RaizTeste, false},
        {"raiz fora do arquivo e do sistema", ctServidor, true, Certificado(ctOutraAC).ArquivoPem, false},
        {"sem arquivo: só as raízes do sistema", ctServidor, true, QString(), false},
        {"arquivo inexistente", ctServidor, true, Pasta + QStringLiteral("nao-existe.pem"), false},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // Server and client are new for each case, so no open connection or certificate already
        // loaded carries over to the next one.
        ServidorHttpTeste Servidor(TlsTeste(Caso.Servidor));
        Servidor.Responde(200, "<ret/>");
        TCliente C;
        // The server asks for a client certificate, so turning this off must make the post fail
        // even though the server itself is accepted.
        C.SSL.UseCertificateHTTP = Caso.UsaCertificado;
        C.SSL.ArquivoCA = Caso.ArquivoCA;
        QByteArray Resposta;
        const QString Erro = C.Envia(Servidor, Resposta);
        if (Caso.Aceito) {
            EXPECT_EQ(Erro, SemErro);
            EXPECT_EQ(Servidor.RequisicoesCompletas().size(), 1);
            continue;
        }
        // HTTP status 0 means that no answer came. The internal code is taken from the SSL object,
        // so the check ties the message to it without fixing its number; the next check only
        // requires it not to be zero.
        EXPECT_TRUE(Erro.startsWith(QStringLiteral("Erro Interno: %1\r\nErro HTTP: 0\r\nURL: %2/ws\r\n")
                                        .arg(C.SSL.InternalErrorCode())
                                        .arg(Servidor.Endereco())))
            << Erro.toStdString();
        EXPECT_NE(C.SSL.InternalErrorCode(), 0);
        EXPECT_TRUE(Servidor.RequisicoesCompletas().isEmpty());
        // Without the client certificate the shop's certificate is not even loaded.
        EXPECT_EQ(C.SSL.CertificadoLido(), Caso.UsaCertificado);
    }
}

TEST(DFeHttpOpenSSL, VersoesDeTLS)
{
    // Taken from the library at run time because the refusal message begins with it, so the
    // expected texts follow whichever OpenSSL is in use.
    const QString Versao = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    // A chosen version is exact and not a minimum: LT_TLSv1_2 fails against a server limited to
    // TLS 1.3. LT_all accepts 1.2 or later in these cases, and refuses a server that offers only
    // 1.1.
    struct TCaso {
        TSSLType Cliente;
        int Servidor;
        QString Erro;  // empty: the post goes through; "*": a transport failure
    } Casos[] = {
        {LT_all, 0, {}},
        {LT_all, TLS1_3_VERSION, {}},
        {LT_TLSv1_2, TLS1_2_VERSION, {}},
        {LT_TLSv1_2, TLS1_3_VERSION, U("*")},
        {LT_all, TLS1_1_VERSION, U("*")},
        {LT_TLSv1, TLS1_VERSION, U("*")},  // below OpenSSL 3's security level
        {LT_SSLv2, 0, Versao + U(", não suporta LT_SSLv2")},
        {LT_SSLv3, 0, Versao + U(", não suporta LT_SSLv3")},
        {LT_SSHv2, 0, Versao + U(", não suporta LT_SSHv2")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(SSLTypeNome(Caso.Cliente).toStdString() + " " + std::to_string(Caso.Servidor));
        ServidorHttpTeste Servidor(TlsTeste(ctServidor, Caso.Servidor));
        Servidor.Responde(200, "<ret/>");
        TCliente C;
        C.SSL.SSLType = Caso.Cliente;
        QByteArray Resposta;
        const QString Erro = C.Envia(Servidor, Resposta);
        // The star has to be tested before the exact comparison, otherwise it would be taken as
        // the literal error text.
        if (Caso.Erro.isEmpty())
            EXPECT_EQ(Erro, SemErro);
        else if (Caso.Erro == U("*"))
            EXPECT_TRUE(Erro.startsWith(QStringLiteral("Erro Interno: "))) << Erro.toStdString();
        else
            EXPECT_EQ(Erro, Caso.Erro);
    }
}

TEST(DFeHttpOpenSSL, StatusForaDe200A202)
{
    ServidorHttpTeste Servidor(TlsTeste());
    TCliente C;
    // One client goes through all the statuses, so the result code has to be renewed at each post.
    // The 302 is reported as an error with its own number, which shows that redirects are not
    // followed.
    for (int Status : {200, 201, 202, 500, 404, 302}) {
        Servidor.Responde(Status, "<soap:Fault/>");
        QByteArray Resposta;
        const QString Erro = C.Envia(Servidor, Resposta);
        if (Status <= 202)
            EXPECT_EQ(Erro, SemErro);
        else
            EXPECT_EQ(Erro, QStringLiteral("Erro Interno: 0\r\nErro HTTP: %1\r\nURL: %2/ws\r\n")
                                .arg(Status)
                                .arg(Servidor.Endereco()));
        EXPECT_EQ(C.SSL.HTTPResultCode(), Status);
        // The exchange itself worked, so the internal code is 0 even when the status makes the
        // call fail.
        EXPECT_EQ(C.SSL.InternalErrorCode(), 0);
    }
}

TEST(DFeHttpOpenSSL, TempoEsgotadoPorThreadAbortaOPost)
{
    // The computer's clock here: the worker must reach the server before the wait runs out.
    struct TRelogioReal {
        // Installing a null clock returns the one that was there, and the destructor puts it back
        // even if the test ends early. As the first object declared it is destroyed last, after
        // the server and the client.
        TRelogio* Anterior = InstalaRelogio(nullptr);
        ~TRelogioReal() { InstalaRelogio(Anterior); }
    } Real;
    ServidorHttpTeste Servidor(TlsTeste());
    // Bytes keep coming, so only the facade's wait can run out.
    Servidor.Responde(200, "<ret/>", 6000, true);
    TCliente C;
    C.SSL.TimeOutPorThread = true;
    // Much shorter than the 6000 ms the server takes, so the wait ends first.
    C.SSL.TimeOut = 1500;
    QByteArray Resposta;
    QElapsedTimer Relogio;
    Relogio.start();
    EXPECT_EQ(C.Envia(Servidor, Resposta), U("Timeout - Não foi possível obter a resposta do servidor"));
    EXPECT_GE(Relogio.elapsed(), 1500);

    // The next post waits for the abandoned one, which was cut short well before the server's delay.
    C.SSL.TimeOut = 5000;
    Relogio.restart();
    EXPECT_EQ(C.Envia(Servidor, Resposta), SemErro);
    EXPECT_EQ(Resposta, QByteArray("<ret/>"));
    // Had the first post run to its end, about 4500 of its 6000 ms would still have been left
    // after the 1500 ms wait, and the second could not finish within this bound.
    EXPECT_LT(Relogio.elapsed(), 3000);
    // The abandoned post had already been delivered, so the server counts both.
    EXPECT_EQ(Servidor.RequisicoesCompletas().size(), 2);
}

// Here nothing arrives for 5000 ms and the client waits 1000. The upper bound of 3500 lies between
// the two, which shows that the client ended the call and not the server's late answer.
TEST(DFeHttpOpenSSL, ServidorQueNaoRespondeNoPrazo)
{
    ServidorHttpTeste Servidor(TlsTeste());
    Servidor.Responde(200, "<ret/>", 5000);
    TCliente C;
    C.SSL.TimeOut = 1000;
    QByteArray Resposta;
    QElapsedTimer Relogio;
    Relogio.start();
    const QString Erro = C.Envia(Servidor, Resposta);
    EXPECT_TRUE(Erro.startsWith(QStringLiteral("Erro Interno: 28\r\nErro HTTP: 0\r\nURL: "))) << Erro.toStdString();
    EXPECT_LT(Relogio.elapsed(), 3500);
}

// However the state's server answers, a call ends: an answer that trickles ends at the
// call's total time, one that never ends at the body limit (the shop's settings), each
// with its reason; nothing of it is kept as an answer.
TEST(DFeHttpOpenSSL, RespostaQueGotejaOuNaoTerminaTemLimite)
{
    // No later line uses this object by name; it has to stay alive through the loop. The limit of
    // 262144 bytes in the expected message is the 256 * 1024 of the last check.
    TLimitesRespostaTeste limites;
    struct Caso {
        const char* Nome;
        // Sets how the server answers in each case. Inicio and Motivo are the two ends of the
        // error text; the URL between them changes with the server's port and is not compared. The
        // status is 200 in both because the headers had arrived before the call was cut.
        std::function<void(ServidorHttpTeste&)> Prepara;
        QString Inicio;
        QString Motivo;
    } Casos[] = {
        {"resposta que goteja", [](ServidorHttpTeste& S) { S.Responde(200, "<ret/>", 20000, true); },
         U("Erro Interno: 28\r\nErro HTTP: 200\r\n"), U("Tempo esgotado: a chamada não terminou em 1500 ms")},
        {"resposta sem fim", [](ServidorHttpTeste& S) { S.RespondeSemFim(); }, U("Erro Interno: 63\r\nErro HTTP: 200\r\n"),
         U("Resposta maior que o limite de 262144 bytes")},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        ServidorHttpTeste Servidor(TlsTeste());
        c.Prepara(Servidor);
        TCliente C;
        C.SSL.TimeOut = 1000;  // no wait for data is that long: bytes keep coming
        QByteArray Resposta;
        QElapsedTimer Relogio;
        Relogio.start();
        const QString Erro = C.Envia(Servidor, Resposta);
        EXPECT_TRUE(Erro.startsWith(c.Inicio)) << Erro.toStdString();
        EXPECT_TRUE(Erro.endsWith(c.Motivo)) << Erro.toStdString();
        // The trickling answer would take 20000 ms and the other has no end, so finishing within
        // 5000 ms shows that a limit acted.
        EXPECT_LT(Relogio.elapsed(), 5000);
        EXPECT_LE(Resposta.size(), 256 * 1024);
    }
}

TEST(DFeHttpOpenSSL, EnderecoSemHttpsRecusadoAntesDoEnvio)
{
    // Built without TLS settings, so its address is plain http. It is ready to answer 200, and a
    // post that slipped through would therefore be recorded.
    ServidorHttpTeste Aberto;
    Aberto.Responde(200, "<ret/>");
    TCliente C;
    // The upper-case address shows that the scheme is refused however it is written, and the ftp
    // one that the rule admits https alone rather than barring just http.
    for (const QString& Url : {Aberto.Endereco() + U("/ws"), Aberto.Endereco().toUpper() + U("/ws"), U("ftp://x/ws")}) {
        QByteArray Xml = "<env/>";
        EXPECT_EQ(ErroDe([&] { C.SSL.Enviar(Xml, Url, QString()); }),
                  U("Endereço do serviço recusado: somente https é aceito (") + Url + u')');
    }
    EXPECT_TRUE(Aberto.Requisicoes().isEmpty());
    // The refusal comes before any preparation: the certificate has not even been loaded.
    EXPECT_FALSE(C.SSL.CertificadoLido());
}

}  // namespace DFeHttpOpenSSLTestCasos

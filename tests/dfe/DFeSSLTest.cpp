#include "Ambiente.h"
#include "CertificadosTeste.h"
#include "DFeOpenSSL.h"
#include "DFeTeste.h"
#include "RelogioTeste.h"
#include "ZIVoValidador.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <condition_variable>
#include <future>
#include <thread>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeSSLTestCasos {

using CertificadosTeste::Certificado;
using CertificadosTeste::SenhaTeste;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");

TDFeSSL* FacadeOpenSSL(TDFeSSL& SSL, TCertificadoTesteTipo Tipo = ctEmpresa)
{
    SSL.SetSSLCryptLib(cryOpenSSL);
    SSL.SetDadosPFX(Certificado(Tipo).Pfx);
    SSL.SetSenha(SenhaTeste());
    return &SSL;
}

// --- A scripted HTTPS back-end for the posts --------------------------------------------

enum TModoPost { mpResponde, mpFalha, mpEsperaAborto, mpEsperaLiberacao };

struct TRoteiroHttp {
    std::mutex Trava;
    std::condition_variable Sinal;
    TModoPost Modo = mpResponde;
    QByteArray Resposta;
    bool Liberado = false;
    QStringList Eventos;

    void Libera()
    {
        std::lock_guard G(Trava);
        Liberado = true;
        Sinal.notify_all();
    }
    QStringList LeEventos()
    {
        std::lock_guard G(Trava);
        return Eventos;
    }
};

class THttpRoteiro : public TDFeSSLHttpClass {
public:
    THttpRoteiro(TDFeSSL* S, std::shared_ptr<TRoteiroHttp> R) : TDFeSSLHttpClass(S), FRoteiro(std::move(R)) {}
    QByteArray Enviar(const QByteArray& Xml, const QString& URL, const QString&, const QString& Mime) override
    {
        std::unique_lock G(FRoteiro->Trava);
        const TModoPost Modo = FRoteiro->Modo;
        const QByteArray Resposta = FRoteiro->Resposta;
        FRoteiro->Eventos << QStringLiteral("inicio ") + QString::fromUtf8(Xml) + u' ' + Mime;
        if (Modo == mpFalha)
            throw EZIVoDFeException(QStringLiteral("conexão recusada"));
        if (Modo == mpEsperaAborto)
            FRoteiro->Sinal.wait(G, [&] { return FAbortado || FRoteiro->Liberado; });
        if (Modo == mpEsperaLiberacao)
            FRoteiro->Sinal.wait(G, [&] { return FRoteiro->Liberado; });
        // Reads the facade after the wait: it must still be there.
        FRoteiro->Eventos << QStringLiteral("fim %1").arg(FDFeSSL->TimeOut);
        if (FAbortado && Modo == mpEsperaAborto)
            throw EZIVoDFeException(QStringLiteral("abortado"));
        return Resposta;
    }
    void Abortar() override
    {
        std::lock_guard G(FRoteiro->Trava);
        FAbortado = true;
        FRoteiro->Eventos << QStringLiteral("abortar");
        FRoteiro->Sinal.notify_all();
    }
    QString NomeClasse() const override { return QStringLiteral("THttpRoteiro"); }

private:
    std::shared_ptr<TRoteiroHttp> FRoteiro;
    bool FAbortado = false;
};

// Puts the scripted back-end in place of httpIndy while it lives.
struct TPostRoteirizado {
    std::shared_ptr<TRoteiroHttp> Roteiro = std::make_shared<TRoteiroHttp>();
    TDFeSSLHttpClassOf Anterior;
    TPostRoteirizado()
    {
        auto R = Roteiro;
        Anterior = DefineFabricaSSLHttp(
            httpIndy, [R](TDFeSSL* S) -> std::unique_ptr<TDFeSSLHttpClass> { return std::make_unique<THttpRoteiro>(S, R); });
    }
    ~TPostRoteirizado() { DefineFabricaSSLHttp(httpIndy, Anterior); }
};

// --- A scripted signer ------------------------------------------------------------------

class TAssinadorRoteiro : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
    static inline QByteArray Saida;
    static inline int Chamadas = 0;
    QByteArray Assinar(const QByteArray&, const QString&, const QString&, const QString&, const QString&,
                       const QString&, const QString&) override
    {
        ++Chamadas;
        return Saida;
    }
};

struct TAssinaturaRoteirizada {
    TFabricaSSLXmlSign Anterior;
    TAssinaturaRoteirizada()
    {
        TAssinadorRoteiro::Chamadas = 0;
        Anterior = DefineFabricaSSLXmlSign(xsMsXml, [](TDFeSSL* S) -> std::unique_ptr<TDFeSSLXmlSignClass> {
            return std::make_unique<TAssinadorRoteiro>(S);
        });
    }
    ~TAssinaturaRoteirizada() { DefineFabricaSSLXmlSign(xsMsXml, Anterior); }
};
}  // namespace

// --- Settings and certificate state ------------------------------------------------------

TEST(DFeSSLFacade, ValoresIniciais)
{
    TDFeSSL SSL;
    EXPECT_EQ(SSL.SSLCryptLib(), cryNone);
    EXPECT_EQ(SSL.SSLHttpLib(), httpNone);
    EXPECT_EQ(SSL.SSLXmlSignLib(), xsNone);
    EXPECT_EQ(SSL.SSLType, LT_all);
    EXPECT_EQ(SSL.SSLDgst, dgstSHA1);
    EXPECT_EQ(SSL.StoreLocation, slCurrentUser);
    EXPECT_EQ(SSL.StoreName, QStringLiteral("My"));
    EXPECT_EQ(SSL.TimeOut, 5000);
    EXPECT_FALSE(SSL.TimeOutPorThread);
    EXPECT_TRUE(SSL.UseCertificateHTTP);
    EXPECT_TRUE(SSL.Senha().isEmpty());
    EXPECT_EQ(SSL.SSLCryptClass()->NomeClasse(), QStringLiteral("TDFeSSLCryptClass"));
}

TEST(DFeSSLFacade, CertificadoDescarregadoAoMudarFonte)
{
    TDFeSSL SSL;
    FacadeOpenSSL(SSL);
    SSL.CarregarCertificado();
    ASSERT_TRUE(SSL.CertificadoLido());

    SSL.SetNumeroSerie(QStringLiteral(" ab 12 "));
    EXPECT_EQ(SSL.NumeroSerie(), QStringLiteral("AB12"));
    EXPECT_TRUE(SSL.DadosPFX().isEmpty());
    EXPECT_FALSE(SSL.CertificadoLido());

    SSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
    SSL.CarregarCertificado();
    SSL.SetArquivoPFX(QStringLiteral("/nao/existe.pfx"));
    EXPECT_TRUE(SSL.DadosPFX().isEmpty());
    EXPECT_FALSE(SSL.CertificadoLido());
}

TEST(DFeSSLFacade, SenhaGuardadaEmbaralhada)
{
    TDFeSSL SSL;
    FacadeOpenSSL(SSL);
    SSL.CarregarCertificado();
    // The same password, later on: the key stays and so does the certificate.
    RelogioTeste().Avanca(1234);
    SSL.SetSenha(SenhaTeste());
    EXPECT_TRUE(SSL.CertificadoLido());
    SSL.SetSenha(QStringLiteral("outra"));
    EXPECT_FALSE(SSL.CertificadoLido());
    EXPECT_EQ(SSL.Senha(), QStringLiteral("outra"));

    // Every byte value, 0 included, reads back.
    QString Todos;
    for (int I = 0; I < 256; ++I)
        Todos.append(QChar(I));
    SSL.SetSenha(Todos);
    EXPECT_EQ(SSL.Senha(), Todos);
    SSL.SetSenha(QString());
    EXPECT_TRUE(SSL.Senha().isEmpty());
}

TEST(DFeSSLFacade, ValidarCNPJCertificado)
{
    struct TCaso {
        TCertificadoTesteTipo Tipo;
        const char* Documento;
        QString Erro;
    } Casos[] = {
        {ctEmpresa, "11.222.333/0001-81", SemErro},
        {ctEmpresa, "11222333000262", SemErro},  // another branch of the same company
        {ctEmpresa, "123.456.789-09", SemErro},  // a person's document
        {ctEmpresa, "11.444.777/0001-61", U("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
        {ctEmpresa, "11222333000199", U("Erro CNPJ Documento: ") + ValidarCNPJ(QStringLiteral("11222333000199"))},
        {ctECPF, "11.444.777/0001-61", SemErro},  // the certificate of a person
        {ctOtherNameOctet, "11.444.777/0001-61", U("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
    };
    for (const TCaso& Caso : Casos) {
        TDFeSSL SSL;
        FacadeOpenSSL(SSL, Caso.Tipo);
        EXPECT_EQ(ErroDe([&] { SSL.ValidarCNPJCertificado(U(Caso.Documento)); }), Caso.Erro) << Caso.Documento;
    }
}

TEST(DFeSSLFacade, EscolhasRecusadasMantemOBackEndAnterior)
{
    TDFeSSL SSL;
    FacadeOpenSSL(SSL);
    TDFeSSLCryptClass* Crypt = SSL.SSLCryptClass();
    EXPECT_EQ(ErroDe([&] { SSL.SetSSLXmlSignLib(xsXmlSec); }), U("Suporte a xsXmlSec desativado nesta compilação"));
    EXPECT_EQ(SSL.SSLXmlSignLib(), xsNone);
    // Choices without a back-end in this build are refused.
    TDFeSSLHttpClassOf Http = DefineFabricaSSLHttp(httpWinHttp, {});
    TFabricaSSLXmlSign Assinador = DefineFabricaSSLXmlSign(xsMsXmlCapicom, {});
    EXPECT_EQ(ErroDe([&] { SSL.SetSSLHttpLib(httpWinHttp); }), U("httpWinHttp não suportado nesta plataforma"));
    EXPECT_EQ(ErroDe([&] { SSL.SetSSLXmlSignLib(xsMsXmlCapicom); }), U("xsMsXmlCapicom não suportado nesta plataforma"));
    DefineFabricaSSLHttp(httpWinHttp, Http);
    DefineFabricaSSLXmlSign(xsMsXmlCapicom, Assinador);
    EXPECT_EQ(SSL.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(SSL.SSLHttpLib(), httpNone);
    EXPECT_EQ(SSL.SSLXmlSignClass()->NomeClasse(), QStringLiteral("TDFeSSLXmlSignClass"));
    // The same choice again keeps the object and its certificate.
    SSL.CarregarCertificado();
    SSL.SetSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(SSL.SSLCryptClass(), Crypt);
    EXPECT_TRUE(SSL.CertificadoLido());
    EXPECT_EQ(SSL.CalcHash(QByteArray("abc"), dgstSHA1, outHexa), QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
}

TEST(DFeSSLFacade, BasesRecusamOQueNaoTem)
{
    TDFeSSL SSL;
    QString Msg = U("anterior");
    QByteArray Xml = "<a/>";
    QBuffer Vazio;
    Vazio.open(QIODevice::ReadOnly);
    const QString Esquema = TesteAmbiente::PastaTemporaria() + QStringLiteral("/base.xsd");
    TesteAmbiente::EscreveArquivo(Esquema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    struct TCaso {
        const char* Nome;
        std::function<void()> Acao;
        QString Erro;
    } Casos[] = {
        {"CalcHash", [&] { SSL.CalcHash(QByteArray("a"), dgstSHA1); },
         U("\"CalcHash\" não suportado em: TDFeSSLCryptClass")},
        {"ValidarHash", [&] { SSL.ValidarHash(QByteArray("a"), dgstSHA1, "x"); },
         U("\"ValidarHash\" não suportado em: TDFeSSLCryptClass")},
        {"SelecionarCertificado", [&] { SSL.SelecionarCertificado(); },
         U("\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass")},
        {"LerCertificadosStore", [&] { SSL.LerCertificadosStore(); },
         U("\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass")},
        {"CarregarCertificadoPublico", [&] { SSL.CarregarCertificadoPublico(QStringLiteral("AAAA")); },
         U("\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass")},
        {"Enviar", [&] { SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/"), QString()); },
         U("Método \"Enviar\" não implementado em: TDFeSSLHttpClass")},
        {"ConfigurarHTTP", [&] { SSL.SSLHttpClass()->ConfigurarHTTP(QString(), QString(), QString()); },
         U("Método \"ConfigurarHTTP\" não implementado em: TDFeSSLHttpClass")},
        {"Assinar", [&] { SSL.Assinar(Xml, QStringLiteral("a"), QString()); },
         U("TDFeSSLXmlSignClass.Assinar, não implementado")},
        {"VerificarAssinatura", [&] { SSL.VerificarAssinatura(Xml, Msg); },
         U("\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass")},
        {"Validar sem esquema", [&] { SSL.Validar(Xml, QString(), Msg); }, U("Arquivo de Schema não especificado")},
        {"Validar esquema ausente", [&] { SSL.Validar(Xml, QStringLiteral("/nao/ha.xsd"), Msg); },
         U("Arquivo \r\n/nao/ha.xsd\r\nNão encontrado")},
        {"Validar", [&] { SSL.Validar(Xml, Esquema, Msg); },
         U("\"Validar\" não suportado em: TDFeSSLXmlSignClass")},
        {"Stream inválido", [&] { SSL.CalcHash(static_cast<QIODevice*>(nullptr), dgstSHA1); }, U("Stream inválido")},
        {"Stream vazio", [&] { SSL.CalcHash(&Vazio, dgstSHA1); }, U("Stream vazio")},
        {"ValidarHash stream vazio", [&] { SSL.ValidarHash(QByteArray(), dgstSHA1, "x"); }, U("Stream vazio")},
        {"Hash vazio", [&] { SSL.ValidarHash(QByteArray("a"), dgstSHA1, QByteArray()); }, U("Hash vazio")},
    };
    for (const TCaso& Caso : Casos) {
        Msg = U("anterior");
        EXPECT_EQ(ErroDe(Caso.Acao), Caso.Erro) << Caso.Nome;
    }
    Msg = U("anterior");
    ErroDe([&] { SSL.VerificarAssinatura(Xml, Msg); });
    EXPECT_TRUE(Msg.isEmpty());
    EXPECT_EQ(SSL.HTTPResultCode(), 0);
    EXPECT_FALSE(SSL.CarregarCertificadoPublico(QString()));
}

// --- Signing through the facade -----------------------------------------------------------

TEST(DFeSSLAssinar, DeclaracaoUTF8Preservada)
{
    TAssinaturaRoteirizada Roteiro;
    TDFeSSL SSL;
    SSL.SetSSLXmlSignLib(xsMsXml);
    const QByteArray Utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct TCaso {
        QByteArray Entrada, SaidaBackEnd, Esperado;
    } Casos[] = {
        {Utf8 + "<a/>", "<a>s</a>", Utf8 + "<a>s</a>"},
        {Utf8 + "<a/>", "<?xml version=\"1.0\"?><a>s</a>", Utf8 + "<a>s</a>"},
        {Utf8 + "<a/>", Utf8 + "<a>s</a>", Utf8 + "<a>s</a>"},
        {"<?xml version='1.0' encoding='utf-8'?><a/>", "<a>s</a>", "<?xml version='1.0' encoding='utf-8'?><a>s</a>"},
        {"<a/>", "<a>s</a>", "<a>s</a>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<a>s</a>", "<a>s</a>"},
    };
    for (const TCaso& Caso : Casos) {
        TAssinadorRoteiro::Saida = Caso.SaidaBackEnd;
        EXPECT_EQ(SSL.Assinar(Caso.Entrada, QStringLiteral("a"), QString()), Caso.Esperado) << Caso.Entrada.data();
    }
}

TEST(DFeSSLAssinar, AntesDeAssinarQueMudaOTextoJaAssinou)
{
    TAssinaturaRoteirizada Roteiro;
    TDFeSSL SSL;
    SSL.SetSSLXmlSignLib(xsMsXml);
    TAssinadorRoteiro::Saida = "<a>back-end</a>";
    QString Recebido;
    SSL.AntesDeAssinar = [&](QByteArray& Xml, const QString& Doc, const QString& Inf, const QString&, const QString&,
                             const QString&) {
        Recebido = Doc + u'/' + Inf;
        if (Xml.contains("muda"))
            Xml = "<a>assinado pelo evento</a>";
    };
    EXPECT_EQ(SSL.Assinar("<a>muda</a>", QStringLiteral("a"), QStringLiteral("b")), QByteArray("<a>assinado pelo evento</a>"));
    EXPECT_EQ(Recebido, QStringLiteral("a/b"));
    EXPECT_EQ(TAssinadorRoteiro::Chamadas, 0);
    EXPECT_EQ(SSL.Assinar("<a>fica</a>", QStringLiteral("a"), QString()), QByteArray("<a>back-end</a>"));
    EXPECT_EQ(TAssinadorRoteiro::Chamadas, 1);
}

TEST(DFeSSLAssinar, RotinasDaBaseDeAssinatura)
{
    TDFeSSL SSL;
    SSL.SSLDgst = dgstSHA256;
    const QString Xml = U("<NFe><infNFe Id=\"NFe123\"><a/></infNFe></NFe>");
    const QString ComModelo = SSL.SSLXmlSignClass()->IncluirElementoAssinatura(Xml, true, QStringLiteral("NFe"),
                                                                                QString(), QString());
    EXPECT_EQ(ComModelo, U("<NFe><infNFe Id=\"NFe123\"><a/></infNFe>") +
                             SignatureElement(QStringLiteral("NFe123"), true, QString(), dgstSHA256) + U("</NFe>"));
    EXPECT_EQ(TDFeSSLXmlSignClass::LerAlgoritmoAssinatura(ComModelo), dgstSHA256);
    EXPECT_EQ(ErroDe([&] { SSL.SSLXmlSignClass()->IncluirElementoAssinatura(Xml, true, QStringLiteral("nfeProc"),
                                                                          QString(), QString()); }),
              U("Não encontrei final do elemento: </nfeProc>"));

    struct TAlgoritmo {
        const char* Xml;
        QString Resultado;
    } Algoritmos[] = {
        {"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>", U("1")},
        {"<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#RSA-SHA512\"/>", U("3")},
        {"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\"/>",
         U("Digest Algorithm, \"dsa-sha1\" não suportado")},
        {"<a/>", U("Não foi possivel recuperar o \"Digest Algorithm\" do XML")},
    };
    for (const TAlgoritmo& Caso : Algoritmos) {
        QString Resultado;
        const QString Erro = ErroDe([&] {
            const TSSLDgst D = TDFeSSLXmlSignClass::LerAlgoritmoAssinatura(U(Caso.Xml));
            Resultado = D == dgstSHA1 ? U("1") : D == dgstSHA256 ? U("2") : U("3");
        });
        EXPECT_EQ(Erro == SemErro ? Resultado : Erro, Caso.Resultado) << Caso.Xml;
    }

    struct TNormaliza {
        const char* Entrada;
        const char* Certificado;
        const char* Saida;
    } Normaliza[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a><SignatureValue>AB\nC D</SignatureValue>"
         "<KeyInfo><X509Data><X509Certificate>X</X509Certificate><X509Certificate>Y Z</X509Certificate>"
         "</X509Data></KeyInfo></a>",
         "", "<a><SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data><X509Certificate>YZ</X509Certificate>"
             "</X509Data></KeyInfo></a>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data>"
         "<X509Certificate>X</X509Certificate></X509Data></KeyInfo></a>",
         "CERT", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data>"
                 "<X509Certificate>CERT</X509Certificate></X509Data></KeyInfo></a>"},
        {"<a><SignatureValue>AB</SignatureValue><KeyInfo></KeyInfo></a>", "CERT",
         "<a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data><X509Certificate>CERT</X509Certificate>"
         "</X509Data></KeyInfo></a>"},
    };
    for (const TNormaliza& Caso : Normaliza)
        EXPECT_EQ(TDFeSSLXmlSignClass::NormalizarXmlAssinado(U(Caso.Entrada), U(Caso.Certificado)), U(Caso.Saida));
}

// --- Posts ---------------------------------------------------------------------------------

TEST(DFeSSLEnviar, SemThreadUsaOBackEndDaFacade)
{
    TPostRoteirizado Post;
    TDFeSSL SSL;
    SSL.SetSSLHttpLib(httpIndy);
    Post.Roteiro->Resposta = "<ret/>";
    QByteArray Xml = "<env/>";
    EXPECT_EQ(SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/ws"), QString()), QByteArray("<ret/>"));
    EXPECT_EQ(Post.Roteiro->LeEventos(),
              QStringList({U("inicio <env/> application/soap+xml; charset=utf-8"), U("fim 5000")}));
    Post.Roteiro->Modo = mpFalha;
    EXPECT_EQ(ErroDe([&] { SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/ws"), QString(), U("text/xml")); }),
              U("conexão recusada"));
}

TEST(DFeSSLEnviar, ComThreadRespostasEErros)
{
    TPostRoteirizado Post;
    TDFeSSL SSL;
    SSL.SetSSLHttpLib(httpIndy);
    SSL.TimeOutPorThread = true;
    // A long time-out on the tests' clock: the poll never runs out before the worker answers.
    SSL.TimeOut = 3600000;
    QByteArray Xml = "<env/>";
    const QString URL = QStringLiteral("https://127.0.0.1/ws");

    struct TCaso {
        TModoPost Modo;
        QByteArray Resposta;
        QString Resultado;
    } Casos[] = {
        {mpResponde, "<ret/>", U("<ret/>")},
        {mpResponde, "", U("")},  // a finished post with an empty answer is no time-out
        {mpFalha, "", U("Erro na thread de envio: conexão recusada")},
    };
    for (const TCaso& Caso : Casos) {
        Post.Roteiro->Modo = Caso.Modo;
        Post.Roteiro->Resposta = Caso.Resposta;
        QByteArray Resposta;
        const QString Erro = ErroDe([&] { Resposta = SSL.Enviar(Xml, URL, QString()); });
        EXPECT_EQ(Erro == SemErro ? QString::fromUtf8(Resposta) : Erro, Caso.Resultado);
    }
    QByteArray XmlVazio;
    EXPECT_EQ(ErroDe([&] { SSL.Enviar(XmlVazio, URL, QString()); }),
              U("TDFeSendThread, parâmetros inválidos"));
}

TEST(DFeSSLEnviar, TempoEsgotadoNoPrazoEmMilissegundos)
{
    TPostRoteirizado Post;
    TDFeSSL SSL;
    SSL.SetSSLHttpLib(httpIndy);
    SSL.TimeOutPorThread = true;
    SSL.TimeOut = 1500;
    Post.Roteiro->Modo = mpEsperaAborto;
    QByteArray Xml = "<env/>";
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    EXPECT_EQ(ErroDe([&] { SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/ws"), QString()); }),
              U("Timeout - Não foi possível obter a resposta do servidor"));
    EXPECT_GE(RelogioTeste().TempoDormido(), 1500);
    EXPECT_LE(RelogioTeste().TempoDormido(), 1550);
    // The abandoned worker was told to stop.
    for (int I = 0; I < 200 && !Post.Roteiro->LeEventos().contains(U("fim 1500")); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Post.Roteiro->LeEventos().contains(U("abortar")));
    EXPECT_TRUE(Post.Roteiro->LeEventos().contains(U("fim 1500")));
}

TEST(DFeSSLEnviar, ProximoPostEsperaOAbandonado)
{
    TPostRoteirizado Post;
    TDFeSSL SSL;
    SSL.SetSSLHttpLib(httpIndy);
    SSL.TimeOutPorThread = true;
    SSL.TimeOut = 800;
    Post.Roteiro->Modo = mpEsperaLiberacao;  // does not stop when aborted
    QByteArray Xml = "<primeiro/>";
    EXPECT_EQ(ErroDe([&] { SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/ws"), QString()); }),
              U("Timeout - Não foi possível obter a resposta do servidor"));

    // The abandoned worker holds the critical section once its post has begun.
    for (int I = 0; I < 400 && Post.Roteiro->LeEventos().filter(U("inicio")).isEmpty(); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard G(Post.Roteiro->Trava);
        Post.Roteiro->Modo = mpResponde;
        Post.Roteiro->Resposta = "<segundo/>";
    }
    SSL.TimeOutPorThread = false;
    auto Segundo = std::async(std::launch::async, [&] {
        QByteArray X = "<segundo/>";
        return SSL.Enviar(X, QStringLiteral("https://127.0.0.1/ws"), QString());
    });
    EXPECT_EQ(Segundo.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    Post.Roteiro->Libera();
    EXPECT_EQ(Segundo.get(), QByteArray("<segundo/>"));
    // The abort may come before the worker starts its post; the posts themselves never overlap.
    QStringList Eventos = Post.Roteiro->LeEventos();
    EXPECT_EQ(Eventos.removeAll(U("abortar")), 1);
    EXPECT_EQ(Eventos,
              QStringList({U("inicio <primeiro/> application/soap+xml; charset=utf-8"), U("fim 800"),
                           U("inicio <segundo/> application/soap+xml; charset=utf-8"), U("fim 800")}));
}

TEST(DFeSSLEnviar, FacadeDestruidaComPostEmAndamento)
{
    TPostRoteirizado Post;
    Post.Roteiro->Modo = mpEsperaLiberacao;
    std::thread Liberador;
    {
        TDFeSSL SSL;
        SSL.SetSSLHttpLib(httpIndy);
        SSL.TimeOutPorThread = true;
        SSL.TimeOut = 100;
        QByteArray Xml = "<env/>";
        EXPECT_NE(ErroDe([&] { SSL.Enviar(Xml, QStringLiteral("https://127.0.0.1/ws"), QString()); }), SemErro);
        Liberador = std::thread([R = Post.Roteiro] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            R->Libera();
        });
    }
    // The facade waited for its worker, which still read it after the release.
    EXPECT_TRUE(Post.Roteiro->LeEventos().contains(U("fim 100")));
    Liberador.join();
}

}  // namespace DFeSSLTestCasos

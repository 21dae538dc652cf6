#pragma once

#include "DFeSSL.h"

#include <atomic>
#include <memory>

#include <openssl/types.h>

// One HTTPS POST through libcurl (OpenSSL underneath): what is sent and how.
struct TPostHttps {
    QByteArray URL;
    QByteArray Corpo;
    // Header lines as sent ("Content-Type: ...", "SOAPAction: \"...\"").
    QList<QByteArray> Cabecalhos;
    QByteArray UserAgent;
    // The client certificate and key as PKCS#12 bytes and their password; none when empty.
    QByteArray CertificadoPFX;
    QByteArray SenhaPFX;
    // Or a certificate whose key cannot leave its token: presented with that key.
    std::shared_ptr<X509> CertificadoCliente;
    std::shared_ptr<EVP_PKEY> ChaveCliente;
    // Roots trusted for the server's certificate besides the system's: a PEM file (bundle); none when empty.
    QByteArray ArquivoCA;
    // curl's CURLOPT_SSLVERSION value (minimum and maximum version).
    long VersaoTLS = 0;
    // Milliseconds for the connection (at most the shop's limit for it, ParametrosDFe) and
    // for each wait for data.
    int TimeOut = 5000;
    QByteArray Proxy;  // "host:port"; empty: none, unless ProxyDoAmbiente
    // With no Proxy: the user's proxy of the environment (https_proxy, http_proxy, no_proxy).
    bool ProxyDoAmbiente = false;
    // Given to the proxy when not empty.
    QByteArray ProxyUser;
    QByteArray ProxyPass;
    // Largest piece of the answer read at once; 0: curl's own.
    long TamanhoLeitura = 0;
    // The largest answer body (bytes) and the longest time the whole call may take
    // (milliseconds); 0: the shop's settings (ParametrosDFe).
    qint64 LimiteResposta = 0;
    int PrazoTotal = 0;
};

// The outcome of a post: curl's code (0 when the exchange completed), the HTTP
// status, the answer body and the transport's error text.
struct TRespostaHttps {
    int CodigoCurl = 0;
    int StatusHttp = 0;
    QByteArray Corpo;
    QString Erro;
    // OpenSSL's verdict on the server's certificate chain (X509_V_OK when it passed or was not reached).
    long VerificacaoTLS = 0;
    // True once the request and its whole body went out.
    bool Enviado = false;
};

class TCertificadoPKCS11;
// Puts the certificate with its key (which may sign on its token) on the post as the
// client certificate; false when the key cannot be used.
bool PoeCertificadoCliente(TCertificadoPKCS11* Certificado, TPostHttps& Pedido);

// Posts Pedido; the server's certificate is always verified (chain, validity,
// host name). Abortar, when set from another thread, cuts the transfer short. An
// answer above the body limit ends the call with CURLE_FILESIZE_EXCEEDED, one that
// passes the total time with CURLE_OPERATION_TIMEDOUT, each with its own text in Erro.
TRespostaHttps PostHttps(const TPostHttps& Pedido, const std::atomic<bool>* Abortar);

// The HTTPS back-end on libcurl over OpenSSL.
class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
public:
    using TDFeSSLHttpClass::TDFeSSLHttpClass;

    int GetHTTPResultCode() override { return FResposta.StatusHttp; }
    int GetInternalErrorCode() override { return FResposta.CodigoCurl; }
    bool PedidoEnviado() override { return FResposta.Enviado; }
    void ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType) override;
    QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType) override;
    // From any thread: the running post (or the next one, when none runs) fails.
    void Abortar() override { FAbortar = true; }
    QString NomeClasse() const override { return QStringLiteral("TDFeHttpOpenSSL"); }

private:
    TPostHttps FPedido;
    TRespostaHttps FResposta;
    std::atomic<bool> FAbortar{false};
};

// The error text of a failed post: internal error code, HTTP status and URL on
// three lines, then the transport's own text.
QString TextoErroHttp(int InternalErrorCode, int HTTPResultCode, const QString& URL, const QString& Mensagem);

// curl's TLS version setting for SSLType; raises EZIVoDFeException "<OpenSSL
// version>, não suporta <SSLType>" for the versions OpenSSL no longer has.
long VersaoTLSCurl(TSSLType SSLType);

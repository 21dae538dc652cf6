#pragma once

#include "DFeSSL.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

class TCertificadoPKCS11;
struct TPostHttps;
struct TRespostaHttps;

// The HTTP request objects of the Windows-choice HTTPS back-ends: one POST with a
// body, the answer body back. Each post is one libcurl transfer (its handle
// stands for session, connection and request); the numbers of failures are
// those of WinINet (12002 time-out, 12029 connection failed, 12045 untrusted
// root ...), so that messages and codes read as the back-ends expect.

class EZIVoWinReqResp : public Exception {
public:
    using Exception::Exception;
};

// WinINet's number for a client certificate whose private key cannot be used.
constexpr int CodigoChaveCliente = 12185;

// The agent text of the SOAP client (the WinINet object and the SOAP request object).
extern const char* const AgenteClienteSOAP;

// The WinINet number of a failed transfer (0 when it completed).
int CodigoWinInet(const TRespostaHttps& Resposta);
// "Erro: " + Code, and " - " + the built-in description of the code when it has one.
QString TextoErroWinInet(int Code);
// The proxy as "host:port", just the host when the port is empty or "0".
QString TextoProxy(const QString& ProxyHost, const QString& ProxyPort);

class TZIVoWinReqResp {
public:
    TZIVoWinReqResp();
    virtual ~TZIVoWinReqResp();
    TZIVoWinReqResp(const TZIVoWinReqResp&) = delete;
    TZIVoWinReqResp& operator=(const TZIVoWinReqResp&) = delete;

    // The client certificate with its key (not owned); used for https only.
    TCertificadoPKCS11* CertContext = nullptr;
    // Data are Windows-1252 text to be sent as UTF-8.
    bool EncodeDataToUTF8 = false;
    QString SOAPAction;
    QString MimeType = QStringLiteral("application/soap+xml");
    QString Charsets = QStringLiteral("utf-8");
    QByteArray Data;
    QString ProxyHost;
    QString ProxyPass;
    QString ProxyPort;
    QString ProxyUser;
    TSSLType SSLType = LT_all;
    // Milliseconds; 0 leaves the transport's own.
    int TimeOut = 0;
    QString Url;
    // PEM file (bundle) of roots trusted for the server's certificate besides the system's; empty: none.
    QString ArquivoCA;

    int InternalErrorCode() const { return FpInternalErrorCode; }
    int HTTPResultCode() const { return FpHTTPResultCode; }
    // Whether the last post's request went out whole.
    bool Enviado() const { return FEnviado; }

    virtual QString GetWinInetError(int Code) const { return TextoErroWinInet(Code); }
    // Data = DataMsg, then the post.
    void Execute(const QByteArray& DataMsg, QByteArray& Resp);
    // Posts Data to Url; Resp receives the answer body (emptied first).
    virtual void Execute(QByteArray& Resp);
    // From any thread: the running post fails with "Conexão foi abortada" (a post
    // that has not started yet fails when it starts).
    virtual void Abortar();
    virtual QString NomeClasse() const { return QStringLiteral("TZIVoWinReqResp"); }

    // The URL's parts: protocol (default "http"), host, port (80, 443 for https)
    // and object name (path and query, "/" when none).
    struct TPartesUrl {
        QString Protocolo, Host, Objeto;
        int Porta = 80;
        bool Seguro() const { return Protocolo.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0; }
    };
    static TPartesUrl DivideUrl(const QString& Url);
    // The header block sent with every post.
    QByteArray BlocoCabecalhos(const TPartesUrl& Partes) const;

protected:
    // The codes of the last post: the failure's number and, in the descendants, the HTTP status.
    virtual void UpdateErrorCodes(const TRespostaHttps* Resposta);
    // The post as curl is to make it (header block, body, roots, read size, proxy).
    TPostHttps MontaPedido(const TPartesUrl& Partes, const QByteArray& Agente) const;
    // Runs a post; raises "Conexão foi abortada" when it was aborted.
    TRespostaHttps Posta(const TPostHttps& Pedido);
    [[noreturn]] void Falha(const QString& Mensagem) const { throw EZIVoWinReqResp(Mensagem); }

    int FpInternalErrorCode = 0;
    int FpHTTPResultCode = 0;
    bool FEnviado = false;
    std::atomic<bool> FAbortar{false};
};

// Over WinHTTP's rules: the user's proxy when none is given, the secure protocols by SSLType.
class TZIVoWinHTTPReqResp : public TZIVoWinReqResp {
public:
    void Execute(QByteArray& Resp) override;
    using TZIVoWinReqResp::Execute;
    QString NomeClasse() const override { return QStringLiteral("TZIVoWinHTTPReqResp"); }

protected:
    void UpdateErrorCodes(const TRespostaHttps* Resposta) override;
};

// Over WinINet's rules: an answer without body is a failed post.
class TZIVoWinINetReqResp : public TZIVoWinReqResp {
public:
    void Execute(QByteArray& Resp) override;
    using TZIVoWinReqResp::Execute;
    QString NomeClasse() const override { return QStringLiteral("TZIVoWinINetReqResp"); }

protected:
    void UpdateErrorCodes(const TRespostaHttps* Resposta) override;
};

// The SOAP client's HTTP request object: posts a text and answers the body of a
// 2xx answer; raises EZIVoWinReqResp for anything else. Before each post,
// OnBeforePost may change the request that goes to the transport (certificate,
// proxy credentials, headers).
class THTTPReqResp {
public:
    THTTPReqResp() = default;
    THTTPReqResp(const THTTPReqResp&) = delete;
    THTTPReqResp& operator=(const THTTPReqResp&) = delete;

    QString Proxy;  // "host:port"
    // The proxy's user and password (blank ones are not sent).
    QString UserName;
    QString Password;
    int ConnectTimeout = 0;
    int SendTimeout = 0;
    int ReceiveTimeout = 0;
    // The Content-Type names the UTF-8 charset.
    bool UseUTF8InHeader = false;
    QString SoapAction;
    QString URL;
    QString ArquivoCA;
    std::function<void(THTTPReqResp& Sender, TPostHttps& Data)> OnBeforePost;

    // Keeps one Content-Type line: the default of a SOAP 1.2 request when none is left.
    void CheckContentType(TPostHttps& Pedido) const;
    void Execute(const QByteArray& Request, QByteArray& Resp);
    // From any thread: cuts the running post short.
    void Abortar() { FAbortar = true; }
    // The WinINet number of the last failure (0 after a post that went through).
    int UltimoErro() const { return FUltimoErro; }
    // Whether the last post's request went out whole.
    bool Enviado() const { return FEnviado; }

private:
    std::atomic<bool> FAbortar{false};
    int FUltimoErro = 0;
    bool FEnviado = false;
};

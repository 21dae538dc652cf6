#pragma once

#include "DFeSSL.h"

#include <memory>
#include <mutex>

class TZIVoWinReqResp;
class THTTPReqResp;
struct TPostHttps;

// The HTTPS back-end of the WinHTTP and WinINet choices: one request object of
// each kind, picked by the facade's SSLHttpLib when the back-end is created.
// A status outside 200 to 202 fails; its body stays readable in Resposta().
class TDFeHttpWinHttp : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpWinHttp(TDFeSSL* ADFeSSL);
    ~TDFeHttpWinHttp() override;

    int GetHTTPResultCode() override;
    int GetInternalErrorCode() override;
    bool PedidoEnviado() override;
    void ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType) override;
    QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType) override;
    void Abortar() override;
    QString NomeClasse() const override { return QStringLiteral("TDFeHttpWinHttp"); }

    TZIVoWinReqResp& ReqResp() const { return *FWinHTTPReqResp; }
    // The answer body of the last post, also of one that failed by its status.
    const QByteArray& Resposta() const { return FResposta; }

private:
    std::unique_ptr<TZIVoWinReqResp> FWinHTTPReqResp;
    QByteArray FResposta;
};

// The HTTPS back-end of the SOAP client's request object: the certificate, the
// proxy's credentials and the Content-Type go on the request right before it is
// sent. Its HTTP status is the transport's last failure number; its internal
// code is 0.
class TDFeHttpIndy : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpIndy(TDFeSSL* ADFeSSL);
    ~TDFeHttpIndy() override;

    int GetHTTPResultCode() override { return FUltimoErro; }
    bool PedidoEnviado() override { return FEnviado; }
    void ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType) override;
    QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType) override;
    // Cuts the running post short; the request object is replaced once that post ended.
    void Abortar() override;
    QString NomeClasse() const override { return QStringLiteral("TDFeHttpIndy"); }

private:
    void AntesDoPost(THTTPReqResp& Sender, TPostHttps& Pedido);

    std::unique_ptr<THTTPReqResp> FIndyReqResp;
    QString FMimeType;
    int FUltimoErro = 0;
    bool FEnviado = false;
    std::mutex FTrava;
    bool FExecutando = false;
    bool FSubstituir = false;
};

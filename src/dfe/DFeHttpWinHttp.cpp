/*
 * Sends SOAP posts for the facade through a request object that lives as long as the back-end. In
 * both classes Enviar first has ConfigurarHTTP copy the facade's current settings and then runs
 * Execute; a failure becomes an EZIVoDFeException built by TextoErroHttp. The first class judges
 * the post by its HTTP status and keeps the answer body. The second relies on exceptions from
 * Execute, completes the request in a hook called before the post, and replaces its request object
 * after an abort, under a mutex shared with Abortar.
 */
#include "DFeHttpWinHttp.h"

#include "DFeHttpOpenSSL.h"
#include "ZIVoWinReqResp.h"

// --- TDFeHttpWinHttp ------------------------------------------------------------------------

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL* ADFeSSL) : TDFeSSLHttpClass(ADFeSSL)
{
    // Read while the facade is creating this back-end, so SetSSLHttpLib has to store the new
    // choice before it calls the factory. The kind of request object then stays fixed for this
    // back-end's life.
    if (FDFeSSL->SSLHttpLib() == httpWinINet)
        FWinHTTPReqResp = std::make_unique<TZIVoWinINetReqResp>();
    else
        FWinHTTPReqResp = std::make_unique<TZIVoWinHTTPReqResp>();
}

// Defined here because the header only forward-declares the request class, and unique_ptr needs
// the complete type to delete it.
TDFeHttpWinHttp::~TDFeHttpWinHttp() = default;

int TDFeHttpWinHttp::GetHTTPResultCode()
{
    return FWinHTTPReqResp->HTTPResultCode();
}

int TDFeHttpWinHttp::GetInternalErrorCode()
{
    return FWinHTTPReqResp->InternalErrorCode();
}

bool TDFeHttpWinHttp::PedidoEnviado() { return FWinHTTPReqResp->Enviado(); }

void TDFeHttpWinHttp::Abortar()
{
    FWinHTTPReqResp->Abortar();
}

void TDFeHttpWinHttp::ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType)
{
    TZIVoWinReqResp& R = *FWinHTTPReqResp;
    // CertContextWinApi may load the certificate first, so this line can raise. A null context
    // means the post presents no client certificate.
    R.CertContext =
        FDFeSSL->UseCertificateHTTP ? static_cast<TCertificadoPKCS11*>(FDFeSSL->CertContextWinApi()) : nullptr;
    R.SSLType = FDFeSSL->SSLType;
    R.ProxyHost = FDFeSSL->ProxyHost;
    R.ProxyPort = FDFeSSL->ProxyPort;
    R.ProxyUser = FDFeSSL->ProxyUser;
    R.ProxyPass = FDFeSSL->ProxyPass;
    R.TimeOut = FDFeSSL->TimeOut;
    R.ArquivoCA = FDFeSSL->ArquivoCA;
    R.Url = AURL;
    R.SOAPAction = ASoapAction;
    R.MimeType = AMimeType;
}

QByteArray TDFeHttpWinHttp::Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                                   const QString& AMimeType)
{
    // Emptied before anything can fail, so Resposta() does not show the previous post's body after
    // this one breaks off.
    FResposta.clear();
    ConfigurarHTTP(AURL, ASoapAction, AMimeType);
    QString Mensagem;
    try {
        FWinHTTPReqResp->Execute(ConteudoXML, FResposta);
        const int Status = FWinHTTPReqResp->HTTPResultCode();
        // With a status of 500, for instance, control falls through to the throw with Mensagem
        // empty, while FResposta keeps the body that came with it.
        if (Status >= 200 && Status <= 202)
            return FResposta;
    } catch (const Exception& E) {
        Mensagem = E.Message();
    }
    throw EZIVoDFeException(TextoErroHttp(FWinHTTPReqResp->InternalErrorCode(), FWinHTTPReqResp->HTTPResultCode(),
                                          AURL, Mensagem));
}

// --- TDFeHttpIndy ------------------------------------------------------------------------------

TDFeHttpIndy::TDFeHttpIndy(TDFeSSL* ADFeSSL) : TDFeSSLHttpClass(ADFeSSL), FIndyReqResp(std::make_unique<THTTPReqResp>())
{
}

TDFeHttpIndy::~TDFeHttpIndy() = default;

void TDFeHttpIndy::ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType)
{
    THTTPReqResp& R = *FIndyReqResp;
    // The request object outlives the post: without this reset, a proxy used earlier would stay in
    // force after ProxyHost is emptied.
    R.Proxy.clear();
    R.UserName.clear();
    R.Password.clear();
    if (!FDFeSSL->ProxyHost.isEmpty()) {
        R.Proxy = TextoProxy(FDFeSSL->ProxyHost, FDFeSSL->ProxyPort);
        R.UserName = FDFeSSL->ProxyUser;
        R.Password = FDFeSSL->ProxyPass;
    }
    R.ConnectTimeout = FDFeSSL->TimeOut;
    R.SendTimeout = FDFeSSL->TimeOut;
    R.ReceiveTimeout = FDFeSSL->TimeOut;
    R.ArquivoCA = FDFeSSL->ArquivoCA;
    FMimeType = AMimeType;
    R.OnBeforePost = [this](THTTPReqResp& Sender, TPostHttps& Pedido) { AntesDoPost(Sender, Pedido); };
    R.UseUTF8InHeader = true;
    R.SoapAction = ASoapAction;
    R.URL = AURL;
}

void TDFeHttpIndy::AntesDoPost(THTTPReqResp& Sender, TPostHttps& Pedido)
{
    if (FDFeSSL->UseCertificateHTTP) {
        if (!PoeCertificadoCliente(static_cast<TCertificadoPKCS11*>(FDFeSSL->CertContextWinApi()), Pedido))
            throw EZIVoDFeException(QStringLiteral("Erro ao ajustar INTERNET_OPTION_CLIENT_CERT_CONTEXT: ") +
                                    QString::number(CodigoChaveCliente));
    }
    // Trimming serves the test alone: a value of blanks leaves the request's own credentials, any
    // other goes out untrimmed.
    if (!FDFeSSL->ProxyUser.trimmed().isEmpty())
        Pedido.ProxyUser = FDFeSSL->ProxyUser.toUtf8();
    if (!FDFeSSL->ProxyPass.trimmed().isEmpty())
        Pedido.ProxyPass = FDFeSSL->ProxyPass.toUtf8();
    const QByteArray ContentType = "Content-Type: " + FMimeType.toUtf8();
    bool Trocou = false;
    // A line such as "content-type: text/xml" is replaced whatever its letter case; the header is
    // added in front when none was found.
    for (QByteArray& Linha : Pedido.Cabecalhos)
        if (Linha.toLower().startsWith("content-type:")) {
            Linha = ContentType;
            Trocou = true;
        }
    if (!Trocou)
        Pedido.Cabecalhos.prepend(ContentType);
    Sender.CheckContentType(Pedido);
}

QByteArray TDFeHttpIndy::Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                                const QString& AMimeType)
{
    ConfigurarHTTP(AURL, ASoapAction, AMimeType);
    THTTPReqResp* Objeto;
    {
        // The lock covers just the pointer: holding it during Execute would make Abortar wait for
        // the post it should cut short.
        std::lock_guard Trava(FTrava);
        FExecutando = true;
        Objeto = FIndyReqResp.get();
    }
    QByteArray Resposta;
    QString Mensagem;
    bool Falhou = false;
    try {
        Objeto->Execute(ConteudoXML, Resposta);
    } catch (const Exception& E) {
        Falhou = true;
        Mensagem = E.Message();
    }
    // Copied before the object may be replaced below, because GetHTTPResultCode and PedidoEnviado
    // answer from these copies.
    FUltimoErro = Objeto->UltimoErro();
    FEnviado = Objeto->Enviado();
    {
        std::lock_guard Trava(FTrava);
        FExecutando = false;
        if (FSubstituir) {
            FIndyReqResp = std::make_unique<THTTPReqResp>();
            FSubstituir = false;
        }
    }
    if (Falhou)
        throw EZIVoDFeException(TextoErroHttp(GetInternalErrorCode(), GetHTTPResultCode(), AURL, Mensagem));
    return Resposta;
}

// With no post running, FSubstituir stays set until the next Enviar ends and swaps the object.
void TDFeHttpIndy::Abortar()
{
    std::lock_guard Trava(FTrava);
    // The running post (or the next one) fails; its object is not freed under it.
    FIndyReqResp->Abortar();
    FSubstituir = true;
}

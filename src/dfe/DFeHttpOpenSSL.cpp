/*
 * Sends one HTTP POST through libcurl over OpenSSL and hands back the answer or a described error.
 * Enviar has ConfigurarHTTP build a fresh request from the settings in FDFeSSL, adds the body, and
 * passes it to PostHttps, which blocks until the transfer ends. While it runs, curl calls back to
 * finish the TLS context, collect the body and watch for aborts or silence. These callbacks work
 * on the request and on locals of PostHttps, so all of them must outlive the transfer. PostHttps
 * reports transfer failures in its result, and Enviar turns those and unaccepted HTTP statuses
 * into exceptions.
 */
#include "DFeHttpOpenSSL.h"

#include "CertificadosPKCS11.h"
#include "DFeOpenSSL.h"
#include "ParametrosDFe.h"

#include <QElapsedTimer>
#include <mutex>

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

void IniciaCurlDFe()
{
    // Concurrent first calls wait here until the one that got in has finished, so no thread
    // creates a curl handle before the global set-up is complete.
    static std::once_flag Iniciado;
    std::call_once(Iniciado, [] {
        IniciaOpenSSL();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// The answer body as it comes, up to its limit.
struct TCorpo {
    QByteArray* Destino = nullptr;
    qint64 Limite = 0;
    // Tells a stop made by Recebe from other write failures, because curl reports a refused block
    // only as a write error.
    bool Excedido = false;
};

// The limit is tested before the block is stored, so the body never grows past it. With a limit of
// 10 and 8 bytes held, a block of 2 is taken, while one of 3 is refused whole and the body stays
// at 8.
size_t Recebe(char* Dados, size_t Tamanho, size_t Quantidade, void* Contexto)
{
    auto* Corpo = static_cast<TCorpo*>(Contexto);
    const qint64 n = qint64(Tamanho * Quantidade);
    if (Corpo->Destino->size() + n > Corpo->Limite) {
        Corpo->Excedido = true;
        return 0;  // curl ends the transfer
    }
    Corpo->Destino->append(Dados, qsizetype(n));
    return size_t(n);
}

// The abort flag and the time-out of a wait for data, checked whenever curl reports progress.
struct TProgresso {
    const std::atomic<bool>* Abortar = nullptr;
    int Limite = 0;
    // No real total is negative, so the first report always differs from -1 and starts the timer
    // before its elapsed time is ever read.
    curl_off_t Bytes = -1;
    QElapsedTimer Parado;
    bool Esgotado = false;
};

// Traffic in either direction restarts the clock, so the limit measures silence and not duration.
// With 5000 ms, a transfer that moves something every 4 seconds goes on, and one silent for longer
// ends at the next report. Both stops reach curl as the same abort; Esgotado lets PostHttps tell
// the time-out from the caller's flag.
int Progresso(void* Contexto, curl_off_t, curl_off_t Recebidos, curl_off_t, curl_off_t Enviados)
{
    auto* P = static_cast<TProgresso*>(Contexto);
    if (P->Abortar && P->Abortar->load())
        return 1;
    if (Recebidos + Enviados != P->Bytes) {
        P->Bytes = Recebidos + Enviados;
        P->Parado.start();
    } else if (P->Parado.elapsed() > P->Limite) {
        P->Esgotado = true;
        return 1;
    }
    return 0;
}

// Adds the roots of the CA file to the system's that curl loaded, and puts a client
// certificate and its key (one that signs on a token) into curl's TLS context.
CURLcode ContextoTLS(CURL*, void* ContextoSSL, void* Dados)
{
    const auto* Pedido = static_cast<const TPostHttps*>(Dados);
    auto* Ctx = static_cast<SSL_CTX*>(ContextoSSL);
    if (!Pedido->ArquivoCA.isEmpty()) {
        X509_STORE* Raizes = SSL_CTX_get_cert_store(Ctx);
        if (!Raizes || X509_STORE_load_file(Raizes, Pedido->ArquivoCA.constData()) != 1) {
            // OpenSSL's error queue belongs to the thread, so an entry left here could be mistaken
            // for the failure of a later TLS call.
            ERR_clear_error();
            return CURLE_SSL_CACERT_BADFILE;
        }
    }
    // The certificate goes in first so that OpenSSL can check the key against it. The context
    // takes its own references, and those held by the request stay valid.
    if (Pedido->CertificadoCliente && Pedido->ChaveCliente &&
        (SSL_CTX_use_certificate(Ctx, Pedido->CertificadoCliente.get()) != 1 ||
         SSL_CTX_use_PrivateKey(Ctx, Pedido->ChaveCliente.get()) != 1)) {
        ERR_clear_error();
        return CURLE_SSL_CERTPROBLEM;
    }
    return CURLE_OK;
}

}  // namespace

long VersaoTLSCurl(TSSLType SSLType)
{
    switch (SSLType) {
    // Only a minimum is set here, so a newer TLS version may be negotiated. The cases below add a
    // maximum equal to the minimum and pin a single version.
    case LT_all:
        return CURL_SSLVERSION_TLSv1_2;
    case LT_TLSv1:
        return long(CURL_SSLVERSION_TLSv1_0) | CURL_SSLVERSION_MAX_TLSv1_0;
    case LT_TLSv1_1:
        return long(CURL_SSLVERSION_TLSv1_1) | CURL_SSLVERSION_MAX_TLSv1_1;
    case LT_TLSv1_2:
        return long(CURL_SSLVERSION_TLSv1_2) | CURL_SSLVERSION_MAX_TLSv1_2;
    default:
        throw EZIVoDFeException(QStringLiteral("%1, não suporta %2")
                                    .arg(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)), SSLTypeNome(SSLType)));
    }
}

bool PoeCertificadoCliente(TCertificadoPKCS11* Certificado, TPostHttps& Pedido)
{
    EVP_PKEY* Chave = Certificado ? Certificado->Chave() : nullptr;
    if (!Chave)
        return false;
    // The request releases both objects when its last copy goes. The certificate still belongs to
    // Certificado, so it needs an extra reference; the key pointer is handed over without one.
    X509_up_ref(Certificado->Cert());
    Pedido.CertificadoCliente = std::shared_ptr<X509>(Certificado->Cert(), X509_free);
    Pedido.ChaveCliente = std::shared_ptr<EVP_PKEY>(Chave, EVP_PKEY_free);
    return true;
}

TRespostaHttps PostHttps(const TPostHttps& Pedido, const std::atomic<bool>* Abortar)
{
    IniciaCurlDFe();
    TRespostaHttps Resposta;
    CURL* Curl = curl_easy_init();
    if (!Curl) {
        Resposta.CodigoCurl = CURLE_FAILED_INIT;
        Resposta.Erro = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return Resposta;
    }
    char Erro[CURL_ERROR_SIZE] = {};
    curl_slist* Cabecalhos = nullptr;
    for (const QByteArray& Linha : Pedido.Cabecalhos)
        Cabecalhos = curl_slist_append(Cabecalhos, Linha.constData());
    // No "Expect: 100-continue": the body goes with the request.
    Cabecalhos = curl_slist_append(Cabecalhos, "Expect:");

    curl_easy_setopt(Curl, CURLOPT_URL, Pedido.URL.constData());
    curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(Curl, CURLOPT_POST, 1L);
    // curl keeps only the pointer to the body, so Pedido.Corpo must stay unchanged until the
    // transfer ends. The explicit size below lets it contain zero bytes.
    curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, Pedido.Corpo.constData());
    curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Pedido.Corpo.size()));
    curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Cabecalhos);
    curl_easy_setopt(Curl, CURLOPT_USERAGENT, Pedido.UserAgent.constData());
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(Curl, CURLOPT_SSLVERSION, Pedido.VersaoTLS);
    curl_easy_setopt(Curl, CURLOPT_SSL_CTX_FUNCTION, &ContextoTLS);
    curl_easy_setopt(Curl, CURLOPT_SSL_CTX_DATA, const_cast<TPostHttps*>(&Pedido));
    // A certificate and key given as objects are installed by ContextoTLS and take precedence; the
    // PFX is used only when that pair is incomplete.
    if (!(Pedido.CertificadoCliente && Pedido.ChaveCliente) && !Pedido.CertificadoPFX.isEmpty()) {
        curl_blob Blob{const_cast<char*>(Pedido.CertificadoPFX.constData()), size_t(Pedido.CertificadoPFX.size()),
                       CURL_BLOB_COPY};
        curl_easy_setopt(Curl, CURLOPT_SSLCERT_BLOB, &Blob);
        curl_easy_setopt(Curl, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(Curl, CURLOPT_KEYPASSWD, Pedido.SenhaPFX.constData());
    }
    // The time-out bounds each wait for data, and the connection with the shop's
    // limit for it.
    const ParametrosDFe::TParametrosDFe Loja = ParametrosDFe::Atuais();
    // The shorter limit wins: 5000 with a shop limit of 3000 gives 3000, while a shop limit of 0
    // leaves 5000. The minimum of 1 below matters because curl reads 0 as its own default.
    const int Conexao = Loja.PrazoConexao > 0 ? std::min(Pedido.TimeOut, Loja.PrazoConexao) : Pedido.TimeOut;
    curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, Conexao)));
    TProgresso Progressos;
    Progressos.Abortar = Abortar;
    Progressos.Limite = std::max(1, Pedido.TimeOut);
    // An empty proxy with ProxyDoAmbiente off is still set, since an empty string makes curl
    // ignore the proxy variables of the environment. Leaving the option unset lets curl use them.
    if (!Pedido.Proxy.isEmpty() || !Pedido.ProxyDoAmbiente) {
        curl_easy_setopt(Curl, CURLOPT_PROXY, Pedido.Proxy.constData());
        // A proxy named here serves every host.
        curl_easy_setopt(Curl, CURLOPT_NOPROXY, "");
    }
    if (!Pedido.ProxyUser.isEmpty())
        curl_easy_setopt(Curl, CURLOPT_PROXYUSERNAME, Pedido.ProxyUser.constData());
    if (!Pedido.ProxyPass.isEmpty())
        curl_easy_setopt(Curl, CURLOPT_PROXYPASSWORD, Pedido.ProxyPass.constData());
    if (Pedido.TamanhoLeitura > 0)
        curl_easy_setopt(Curl, CURLOPT_BUFFERSIZE, Pedido.TamanhoLeitura);
    curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, Erro);
    // However the server sends it, the answer has a size and the call a time limit.
    TCorpo Corpo{&Resposta.Corpo, Pedido.LimiteResposta > 0 ? Pedido.LimiteResposta : Loja.LimiteResposta};
    const int Prazo = std::max(1, Pedido.PrazoTotal > 0 ? Pedido.PrazoTotal : Loja.PrazoResposta);
    // Stops an answer whose announced size is already too large; Recebe covers those that announce
    // none.
    curl_easy_setopt(Curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Corpo.Limite));
    curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, long(Prazo));
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &Recebe);
    curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Corpo);
    // curl calls the progress function only with this option at 0; otherwise neither the abort
    // flag nor the silence limit would work.
    curl_easy_setopt(Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(Curl, CURLOPT_XFERINFOFUNCTION, &Progresso);
    curl_easy_setopt(Curl, CURLOPT_XFERINFODATA, &Progressos);

    // A flag raised before the call ends it without opening a connection.
    CURLcode Codigo = (Abortar && Abortar->load()) ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(Curl);
    const auto Motivo = [&Erro](const QString& Texto) { qstrncpy(Erro, Texto.toUtf8().constData(), sizeof Erro); };
    if (Codigo == CURLE_ABORTED_BY_CALLBACK && Progressos.Esgotado) {
        Codigo = CURLE_OPERATION_TIMEDOUT;
        Motivo(QStringLiteral("Tempo esgotado: nenhum dado em %1 ms").arg(Progressos.Limite));
    } else if (curl_off_t Total = 0; Codigo == CURLE_OPERATION_TIMEDOUT &&
                                     curl_easy_getinfo(Curl, CURLINFO_TOTAL_TIME_T, &Total) == CURLE_OK &&
                                     Total >= (curl_off_t(Prazo) - 20) * 1000) {
        // The 20 ms of slack absorbs timer rounding: for 30000 ms, a total from 29980000
        // microseconds counts as the whole-call limit. An earlier time-out, such as that of the
        // connection, keeps curl's own text.
        Motivo(QStringLiteral("Tempo esgotado: a chamada não terminou em %1 ms").arg(Prazo));
    } else if (Corpo.Excedido || Codigo == CURLE_FILESIZE_EXCEEDED) {
        Codigo = CURLE_FILESIZE_EXCEEDED;
        Motivo(QStringLiteral("Resposta maior que o limite de %1 bytes").arg(Corpo.Limite));
    }
    // These values live in the handle and must be read before the clean-up.
    long Status = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
    curl_easy_getinfo(Curl, CURLINFO_SSL_VERIFYRESULT, &Resposta.VerificacaoTLS);
    long TamanhoPedido = 0;
    curl_off_t CorpoEnviado = 0;
    curl_easy_getinfo(Curl, CURLINFO_REQUEST_SIZE, &TamanhoPedido);
    curl_easy_getinfo(Curl, CURLINFO_SIZE_UPLOAD_T, &CorpoEnviado);
    // True once the whole body has left, even if the answer failed. The request size keeps an
    // empty body from counting as sent when nothing went out.
    Resposta.Enviado = TamanhoPedido > 0 && CorpoEnviado >= curl_off_t(Pedido.Corpo.size());
    curl_easy_cleanup(Curl);
    curl_slist_free_all(Cabecalhos);

    Resposta.CodigoCurl = int(Codigo);
    Resposta.StatusHttp = int(Status);
    if (Codigo != CURLE_OK)
        Resposta.Erro = QString::fromUtf8(*Erro ? Erro : curl_easy_strerror(Codigo));
    return Resposta;
}

// The URL is the last argument filled in and Mensagem is appended afterwards, so percent sequences
// such as %20 in them are not taken for placeholders.
QString TextoErroHttp(int InternalErrorCode, int HTTPResultCode, const QString& URL, const QString& Mensagem)
{
    return QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
               .arg(InternalErrorCode)
               .arg(HTTPResultCode)
               .arg(URL) +
           QStringLiteral("\r\n") + Mensagem;
}

// --- TDFeHttpOpenSSL --------------------------------------------------------------------------

void TDFeHttpOpenSSL::ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType)
{
    // Starting from an empty request keeps headers, certificate and proxy of an earlier call out
    // of this one.
    FPedido = TPostHttps();
    if (FDFeSSL->UseCertificateHTTP) {
        try {
            FPedido.CertificadoPFX = FDFeSSL->SSLCryptClass()->GetCertPFXData();
            FPedido.SenhaPFX = FDFeSSL->Senha().toUtf8();
        } catch (const EZIVoDFeExceptionNoPrivateKey&) {
            // A key on a card or token: it signs the handshake where it is.
            if (!PoeCertificadoCliente(
                    static_cast<TCertificadoPKCS11*>(FDFeSSL->SSLCryptClass()->GetCertContextWinApi()), FPedido))
                throw;
        }
    }
    FPedido.VersaoTLS = VersaoTLSCurl(FDFeSSL->SSLType);
    FPedido.TimeOut = FDFeSSL->TimeOut;
    // Host "proxy" with port "8080" becomes "proxy:8080"; without a port only the host is passed.
    if (!FDFeSSL->ProxyHost.isEmpty())
        FPedido.Proxy =
            (FDFeSSL->ProxyHost + (FDFeSSL->ProxyPort.isEmpty() ? QString() : u':' + FDFeSSL->ProxyPort)).toUtf8();
    FPedido.ProxyUser = FDFeSSL->ProxyUser.toUtf8();
    FPedido.ProxyPass = FDFeSSL->ProxyPass.toUtf8();
    FPedido.ArquivoCA = FDFeSSL->ArquivoCA.toLocal8Bit();
    FPedido.URL = AURL.toUtf8();
    FPedido.UserAgent = "Synapse OpenSSL ZIVo/1.0";
    FPedido.Cabecalhos << "Content-Type: " + AMimeType.toUtf8();
    if (!ASoapAction.isEmpty())
        FPedido.Cabecalhos << "SOAPAction: \"" + ASoapAction.toUtf8() + '"';
}

QByteArray TDFeHttpOpenSSL::Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                                   const QString& AMimeType)
{
    // Cleared first, so that an exception while configuring does not leave the previous answer in
    // place.
    FResposta = TRespostaHttps();
    ConfigurarHTTP(AURL, ASoapAction, AMimeType);
    FPedido.Corpo = ConteudoXML;
    FResposta = PostHttps(FPedido, &FAbortar);
    // An abort request counts for one transfer only; left set, it would also stop the next one.
    FAbortar = false;
    // Only 200, 201 and 202 pass, so a 204 or a redirect raises as well. FResposta is already
    // stored and keeps the details after the exception.
    if (FResposta.CodigoCurl != 0 || FResposta.StatusHttp < 200 || FResposta.StatusHttp > 202)
        throw EZIVoDFeException(TextoErroHttp(FResposta.CodigoCurl, FResposta.StatusHttp, AURL, FResposta.Erro));
    return FResposta.Corpo;
}

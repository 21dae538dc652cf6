/*
 * Makes HTTP posts through PostHttps and translates curl's results into WinINet error numbers and
 * Portuguese messages. In the TZIVoWinReqResp family, Execute splits Url, lets MontaPedido turn
 * the object's fields into a TPostHttps, adds certificate and proxy credentials, and runs it
 * through Posta. The two descendants differ in how they pick the TLS version and in what they
 * count as a failure. THTTPReqResp builds its own request, lets a callback change it and also
 * refuses statuses outside 2xx. In both families an atomic flag carries an abort from another
 * thread into the running transfer, and the end of that transfer lowers it.
 */
#include "ZIVoWinReqResp.h"

#include "CertificadosPKCS11.h"
#include "CodePage.h"
#include "DFeHttpOpenSSL.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

const char* const AgenteClienteSOAP = "ZIVo SOAP 1.2 Client/1.0";

namespace {

// WinINet's numbers of the failures the transports report.
enum : int {
    wiTimeOut = 12002,
    wiErroInterno = 12004,
    wiNomeNaoResolvido = 12007,
    wiCancelada = 12017,
    wiConexaoFalhou = 12029,
    wiConexaoAbortada = 12030,
    wiConexaoRedefinida = 12031,
    wiRaizNaoConfiavel = 12045,
    wiCanalSeguro = 12157,
    wiCertificadoServidor = 12175,
    wiChavePrivada = 12186,
};

// Shared by Posta and THTTPReqResp::Execute, so an aborted post reads the same from both.
const QString Abortada = QStringLiteral("Conexão foi abortada");

// The default time-out of the transport when none is set.
constexpr int TimeOutPadrao = 60000;

}  // namespace

// Judges the transfer alone, not the HTTP status: a completed exchange that brought a 500 still
// gives 0, and callers must look at StatusHttp themselves.
int CodigoWinInet(const TRespostaHttps& Resposta)
{
    switch (Resposta.CodigoCurl) {
    case CURLE_OK:
        return 0;
    case CURLE_OPERATION_TIMEDOUT:
        return wiTimeOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return wiNomeNaoResolvido;
    case CURLE_COULDNT_CONNECT:
        return wiConexaoFalhou;
    // The server closed the connection without an answer or in the middle of the body; errors
    // while sending or receiving are told apart as 12031 below.
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return wiConexaoAbortada;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return wiConexaoRedefinida;
    case CURLE_PEER_FAILED_VERIFICATION:
        // OpenSSL's verification result divides this failure. A chain that does not lead to a
        // trusted root gives 12045; other reasons, such as an expired certificate, give 12175.
        switch (Resposta.VerificacaoTLS) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
            return wiRaizNaoConfiavel;
        default:
            return wiCertificadoServidor;
        }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return wiCanalSeguro;
    // curl's complaint about the local client certificate during the transfer. A certificate
    // refused earlier by PoeCertificadoCliente is reported as CodigoChaveCliente instead.
    case CURLE_SSL_CERTPROBLEM:
        return wiChavePrivada;
    case CURLE_ABORTED_BY_CALLBACK:
        return wiCancelada;
    // Unlisted curl codes must not come out as 0, which callers read as success.
    default:
        return wiErroInterno;
    }
}

QString TextoErroWinInet(int Code)
{
    static const struct {
        int Codigo;
        const char* Texto;
    } Textos[] = {
        {12002, "TimeOut de Requisição"},
        {12007, "O nome do servidor não pode ser resolvido"},
        {12029, "Conexão com o Servidor falhou"},
        {12030, "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi "
                "encontrado"},
        {12031, "A conexão com o servidor foi redefinida"},
        {12045, "Certificado raiz não é confiável pelo provedor de confiança"},
        {12057, "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline"},
        {12157, "Erro relacionado ao Canal Seguro"},
        {12175, "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo "
                "servidor"},
        {12185, "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O "
                "certificado de cliente pode ter sido importado para o computador sem a chave privada"},
        {12186, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
    };
    // Codes without an entry keep just this part: 12002 gives "Erro: 12002 - TimeOut de
    // Requisição", while 12004 gives "Erro: 12004".
    QString Texto = QStringLiteral("Erro: ") + QString::number(Code);
    for (const auto& T : Textos)
        if (T.Codigo == Code)
            return Texto + QStringLiteral(" - ") + QString::fromUtf8(T.Texto);
    return Texto;
}

QString TextoProxy(const QString& ProxyHost, const QString& ProxyPort)
{
    if (ProxyPort.isEmpty() || ProxyPort == QStringLiteral("0"))
        return ProxyHost;
    return ProxyHost + u':' + ProxyPort;
}

// --- TZIVoWinReqResp ---------------------------------------------------------------------

TZIVoWinReqResp::TZIVoWinReqResp() = default;

TZIVoWinReqResp::~TZIVoWinReqResp()
{
    Abortar();
}

void TZIVoWinReqResp::Abortar()
{
    // Returns at once without waiting for the post to end; Posta lowers the flag again.
    FAbortar = true;
}

void TZIVoWinReqResp::Execute(const QByteArray& DataMsg, QByteArray& Resp)
{
    Data = DataMsg;
    // Cleared before the virtual call, so that a failure while the request is still being prepared
    // does not leave Enviado() telling of an earlier post.
    FEnviado = false;
    Execute(Resp);
}

void TZIVoWinReqResp::Execute(QByteArray&)
{
    // The base class has no transport; a descendant must override this overload, or the error
    // names it through NomeClasse.
    throw EZIVoWinReqResp(QStringLiteral("Metodo \"Execute\" não implementado em ") + NomeClasse());
}

void TZIVoWinReqResp::UpdateErrorCodes(const TRespostaHttps* Resposta)
{
    // A null Resposta resets the number to 0.
    FpInternalErrorCode = Resposta ? CodigoWinInet(*Resposta) : 0;
}

// Works by cutting from the left: protocol, then host, then object name. For
// "servidor:8443/ws?wsdl" the protocol stays "http", Host becomes "servidor", Porta 8443 and
// Objeto "/ws?wsdl".
TZIVoWinReqResp::TPartesUrl TZIVoWinReqResp::DivideUrl(const QString& Url)
{
    TPartesUrl Partes;
    QString Resto = Url.trimmed();
    const qsizetype Esquema = Resto.indexOf(QStringLiteral("://"));
    Partes.Protocolo = QStringLiteral("http");
    if (Esquema >= 0) {
        Partes.Protocolo = Resto.left(Esquema);
        Resto = Resto.mid(Esquema + 3);
    }
    // The host ends at the first slash or question mark, whichever comes earlier, or at the end of
    // the text. A query directly after the host, as in "servidor?a=1", gets its slash below and
    // becomes "/?a=1".
    qsizetype FimHost = Resto.size();
    for (QChar Fim : {u'/', u'?'})
        if (const qsizetype P = Resto.indexOf(Fim); P >= 0 && P < FimHost)
            FimHost = P;
    Partes.Host = Resto.left(FimHost);
    Partes.Objeto = Resto.mid(FimHost);
    if (!Partes.Objeto.startsWith(u'/'))
        Partes.Objeto.prepend(u'/');
    // The default must be set before the host is searched for a port, which then replaces it.
    Partes.Porta = Partes.Seguro() ? 443 : 80;
    if (const qsizetype DoisPontos = Partes.Host.lastIndexOf(u':'); DoisPontos >= 0) {
        bool Ok = false;
        const int Porta = Partes.Host.mid(DoisPontos + 1).toInt(&Ok);
        // Text after the last colon counts as a port only when it is a number. For "[::1]" the
        // tail is "1]", so the host stays whole and the default port holds.
        if (Ok) {
            Partes.Porta = Porta;
            Partes.Host.truncate(DoisPontos);
        }
    }
    return Partes;
}

QByteArray TZIVoWinReqResp::BlocoCabecalhos(const TPartesUrl& Partes) const
{
    QString Host = Partes.Host;
    // The port appears in the Host line only when it is not the protocol's default: 8443 is
    // written, 443 under https is not.
    if (Partes.Porta != (Partes.Seguro() ? 443 : 80))
        Host += u':' + QString::number(Partes.Porta);
    QString Bloco = QStringLiteral("Host: ") + Host + QStringLiteral("\r\n") + QStringLiteral("Content-Type: ") +
                    MimeType + QStringLiteral("; charset=") + Charsets + QStringLiteral("\r\n") +
                    QStringLiteral("Accept-Charset: ") + Charsets + QStringLiteral("\r\n");
    // The action goes out in quotes, and an empty one leaves no line at all.
    if (!SOAPAction.isEmpty())
        Bloco += QStringLiteral("SOAPAction: \"") + SOAPAction + QStringLiteral("\"\r\n");
    return Bloco.toUtf8();
}

TPostHttps TZIVoWinReqResp::MontaPedido(const TPartesUrl& Partes, const QByteArray& Agente) const
{
    TPostHttps Pedido;
    Pedido.URL = (Partes.Protocolo + QStringLiteral("://") + Partes.Host + u':' + QString::number(Partes.Porta) +
                  Partes.Objeto)
                     .toUtf8();
    // The block goes line by line; its Host line takes the place of curl's.
    for (const QByteArray& Linha : BlocoCabecalhos(Partes).split('\n'))
        if (!Linha.trimmed().isEmpty())
            Pedido.Cabecalhos << Linha.chopped(Linha.endsWith('\r') ? 1 : 0);
    // Without the conversion Data goes out byte for byte, so it must already be in the charset
    // that the Content-Type line declares.
    Pedido.Corpo = EncodeDataToUTF8 ? DecodificaPagina(Data, cpSistema).toUtf8() : Data;
    // Nothing between the block's lines: the agent follows them, and no Accept line.
    Pedido.Cabecalhos << "User-Agent: " + Agente << "Accept:";
    Pedido.ArquivoCA = ArquivoCA.toLocal8Bit();
    // Zero and negative values both give the default of 60000 milliseconds.
    Pedido.TimeOut = TimeOut > 0 ? TimeOut : TimeOutPadrao;
    Pedido.TamanhoLeitura = 4097;
    // A starting value; TZIVoWinHTTPReqResp::Execute replaces it according to SSLType for https.
    Pedido.VersaoTLS = VersaoTLSCurl(LT_all);
    // No proxy given: the user's, from the environment.
    if (ProxyHost.isEmpty())
        Pedido.ProxyDoAmbiente = true;
    else
        Pedido.Proxy = TextoProxy(ProxyHost, ProxyPort).toUtf8();
    return Pedido;
}


TRespostaHttps TZIVoWinReqResp::Posta(const TPostHttps& Pedido)
{
    const TRespostaHttps Resposta = PostHttps(Pedido, &FAbortar);
    // Stored before the abort check, so Enviado() is right even when Falha raises.
    FEnviado = Resposta.Enviado;
    // The exchange stands first so that the flag is lowered whatever the result; with the operands
    // swapped, an abort arriving as the post ended would stay set and cut the next one. If the
    // transfer had already completed, the late abort is dropped and the answer returned.
    const bool Abortado = FAbortar.exchange(false) && Resposta.CodigoCurl == CURLE_ABORTED_BY_CALLBACK;
    if (Abortado) {
        // The call is virtual, so a descendant also records its HTTP status before the exception
        // leaves.
        UpdateErrorCodes(&Resposta);
        Falha(Abortada);
    }
    return Resposta;
}

// --- TZIVoWinHTTPReqResp ----------------------------------------------------------------------

void TZIVoWinHTTPReqResp::UpdateErrorCodes(const TRespostaHttps* Resposta)
{
    TZIVoWinReqResp::UpdateErrorCodes(Resposta);
    FpHTTPResultCode = Resposta ? Resposta->StatusHttp : 0;
}

void TZIVoWinHTTPReqResp::Execute(QByteArray& Resp)
{
    const TPartesUrl Partes = DivideUrl(Url);
    TPostHttps Pedido = MontaPedido(Partes, "WinHTTP ZIVo/1.0");

    // SSLType and CertContext matter only for https; a plain http address skips both.
    if (Partes.Seguro()) {
        switch (SSLType) {
        case LT_SSLv2:
        case LT_SSLv3:
            // Protocols OpenSSL no longer has.
            FpInternalErrorCode = wiCanalSeguro;
            FpHTTPResultCode = 0;
            try {
                VersaoTLSCurl(SSLType);
            } catch (const EZIVoDFeException& E) {
                Falha(QStringLiteral("Falha ajustando WINHTTP_OPTION_SECURE_PROTOCOLS. Erro:") +
                      GetWinInetError(FpInternalErrorCode) + QStringLiteral("\r\n") + E.Message());
            }
            break;
        case LT_TLSv1:
        case LT_TLSv1_1:
        case LT_TLSv1_2:
            Pedido.VersaoTLS = VersaoTLSCurl(SSLType);
            break;
        default:
            // TLS 1.2 and 1.3.
            Pedido.VersaoTLS = VersaoTLSCurl(LT_all);
            break;
        }
        // No certificate is a valid choice and passes. When one cannot be used, the codes are set
        // by hand, because no transfer has taken place for UpdateErrorCodes to read.
        if (CertContext && !PoeCertificadoCliente(CertContext, Pedido)) {
            FpInternalErrorCode = CodigoChaveCliente;
            FpHTTPResultCode = 0;
            Falha(QStringLiteral("Falha ajustando WINHTTP_OPTION_CLIENT_CERT_CONTEXT. Erro:") +
                  GetWinInetError(FpInternalErrorCode));
        }
    }
    // The password goes along only with a user name.
    if (!ProxyUser.isEmpty()) {
        Pedido.ProxyUser = ProxyUser.toUtf8();
        Pedido.ProxyPass = ProxyPass.toUtf8();
    }
    // Emptied after the preparations, so a certificate failure above leaves the caller's buffer as
    // it was.
    Resp.clear();

    const TRespostaHttps Resposta = Posta(Pedido);
    UpdateErrorCodes(&Resposta);
    // The message names the stage reached: request not fully sent, sent but no status received, or
    // status received but the body broken off. A time-out after a complete send with status 0 is
    // therefore "Falha Recebendo Dados". An HTTP error status alone raises nothing here; the
    // caller finds it in HTTPResultCode.
    if (FpInternalErrorCode != 0) {
        const QString Texto = GetWinInetError(FpInternalErrorCode);
        if (!Resposta.Enviado)
            Falha(QStringLiteral("Falha no Envio da Requisição.\r\n") + Texto);
        if (Resposta.StatusHttp == 0)
            Falha(QStringLiteral("Falha Recebendo Dados. Erro:") + Texto);
        Falha(QStringLiteral("Falha Lendo dados. Erro:") + Texto);
    }
    Resp = Resposta.Corpo;
}

// --- TZIVoWinINetReqResp ----------------------------------------------------------------------

void TZIVoWinINetReqResp::UpdateErrorCodes(const TRespostaHttps* Resposta)
{
    TZIVoWinReqResp::UpdateErrorCodes(Resposta);
    FpHTTPResultCode = Resposta ? Resposta->StatusHttp : 0;
}

void TZIVoWinINetReqResp::Execute(QByteArray& Resp)
{
    // SSLType is not consulted in this class, so the TLS choice made by MontaPedido stands.
    const TPartesUrl Partes = DivideUrl(Url);
    TPostHttps Pedido = MontaPedido(Partes, AgenteClienteSOAP);
    if (Partes.Seguro() && CertContext && !PoeCertificadoCliente(CertContext, Pedido)) {
        FpInternalErrorCode = CodigoChaveCliente;
        FpHTTPResultCode = 0;
        Falha(QStringLiteral("Erro: Problema ao inserir o certificado"));
    }
    // Trimming serves only the test for blank; the values themselves go out with their spaces.
    if (!ProxyUser.trimmed().isEmpty()) {
        Pedido.ProxyUser = ProxyUser.toUtf8();
        if (!ProxyPass.trimmed().isEmpty())
            Pedido.ProxyPass = ProxyPass.toUtf8();
    }
    Resp.clear();

    const TRespostaHttps Resposta = Posta(Pedido);
    // Recorded before the check below, so HTTPResultCode is available even when that raises. A 200
    // with an empty body has no error number, and its message ends in "Erro: 0".
    UpdateErrorCodes(&Resposta);
    // The post counts as done only when an answer body came.
    if (FpInternalErrorCode != 0 || Resposta.Corpo.isEmpty())
        Falha(QStringLiteral("Erro: Requisição não enviada.\r\n") + GetWinInetError(FpInternalErrorCode));
    Resp = Resposta.Corpo;
}

// --- THTTPReqResp ---------------------------------------------------------------------------

void THTTPReqResp::CheckContentType(TPostHttps& Pedido) const
{
    bool Achou = false;
    // The loop has no step of its own: after a removal the next line has moved into position I,
    // and stepping on would skip it. The first Content-Type line is the one kept, in whatever
    // letter case.
    for (qsizetype I = 0; I < Pedido.Cabecalhos.size();) {
        if (Pedido.Cabecalhos[I].toLower().startsWith("content-type:")) {
            if (Achou) {
                Pedido.Cabecalhos.removeAt(I);
                continue;
            }
            Achou = true;
        }
        ++I;
    }
    if (!Achou)
        Pedido.Cabecalhos.prepend(QByteArray("Content-Type: application/soap+xml") +
                                  (UseUTF8InHeader ? "; charset=utf-8" : ""));
}

void THTTPReqResp::Execute(const QByteArray& Request, QByteArray& Resp)
{
    Resp.clear();
    FEnviado = false;
    TPostHttps Pedido;
    Pedido.URL = URL.toUtf8();
    Pedido.Corpo = Request;
    Pedido.UserAgent = AgenteClienteSOAP;
    Pedido.ArquivoCA = ArquivoCA.toLocal8Bit();
    Pedido.VersaoTLS = VersaoTLSCurl(LT_all);
    Pedido.TamanhoLeitura = 4097;
    // Three time-outs become one for the transfer, the largest: 5000, 0 and 30000 give 30000, and
    // all zero give the default.
    const int Maior = std::max({ConnectTimeout, SendTimeout, ReceiveTimeout});
    Pedido.TimeOut = Maior > 0 ? Maior : TimeOutPadrao;
    // UserName and Password belong to an explicit proxy and are not used with the one from the
    // environment.
    if (Proxy.isEmpty()) {
        Pedido.ProxyDoAmbiente = true;
    } else {
        Pedido.Proxy = Proxy.toUtf8();
        // The proxy's credentials, when there are any.
        if (!UserName.trimmed().isEmpty())
            Pedido.ProxyUser = UserName.toUtf8();
        if (!Password.trimmed().isEmpty())
            Pedido.ProxyPass = Password.toUtf8();
    }
    CheckContentType(Pedido);
    if (!SoapAction.isEmpty())
        Pedido.Cabecalhos << "SOAPAction: \"" + SoapAction.toUtf8() + '"';
    // Runs last, so the callback sees the finished request and its changes stand. Headers it adds
    // are not checked again unless it calls CheckContentType itself.
    if (OnBeforePost)
        OnBeforePost(*this, Pedido);

    const TRespostaHttps Resposta = PostHttps(Pedido, &FAbortar);
    FEnviado = Resposta.Enviado;
    const bool Abortado = FAbortar.exchange(false) && Resposta.CodigoCurl == CURLE_ABORTED_BY_CALLBACK;
    // Stored before any of the throws below, so UltimoErro() can be read after the exception; an
    // aborted post leaves 12017.
    FUltimoErro = CodigoWinInet(Resposta);
    if (Abortado)
        throw EZIVoWinReqResp(Abortada);
    if (FUltimoErro != 0)
        throw EZIVoWinReqResp(TextoErroWinInet(FUltimoErro) + QStringLiteral("\r\n") + Resposta.Erro);
    // The transfer itself succeeded here, so UltimoErro() stays 0 although an exception is raised.
    // The answer body, often a SOAP fault, is added to the message because Resp remains empty.
    if (Resposta.StatusHttp < 200 || Resposta.StatusHttp > 299)
        throw EZIVoWinReqResp(QStringLiteral("Erro HTTP %1").arg(Resposta.StatusHttp) +
                              (Resposta.Corpo.isEmpty() ? QString()
                                                        : QStringLiteral("\r\n") + QString::fromUtf8(Resposta.Corpo)));
    Resp = Resposta.Corpo;
}

/*
 * Runs one SOAP call to a fiscal web service: Executar fixes the sequence, and the virtual steps
 * it calls pass their results along in the shared FP strings. The request goes from FPDadosMsg
 * into FPEnvelopeSoap and out through EnviarDados, which leaves the raw answer in FPRetornoWS for
 * a descendant's TratarResposta to interpret. Steps with no useful default report themselves as
 * not implemented through GerarException, so a descendant has to override them. The owner and its
 * configuration are borrowed and must outlive the object.
 */
#include "DFeWebService.h"

#include "CodePage.h"
#include "DFeSSL.h"
#include "Dialogs.h"
#include "FormatoNFe.h"
#include "Gerador.h"
#include "Relogio.h"
#include "ZIVoDFe.h"

void TDFeWebService::DefineParametro(QStringList& Parametros, const QString& Nome, const QString& Valor)
{
    // The equals sign is part of the prefix, so a name that only begins another does not match:
    // "cUF=" skips a line "cUFx=1". The first match is rewritten in place, otherwise a new line
    // goes to the end.
    const QString Prefixo = Nome + u'=';
    for (QString& Linha : Parametros)
        if (Linha.startsWith(Prefixo)) {
            Linha = Prefixo + Valor;
            return;
        }
    Parametros << Prefixo + Valor;
}

TDFeWebService::TDFeWebService(TZIVoDFe* AOwner) : FPDFeOwner(AOwner)
{
    // A null owner leaves FPConfiguracoes null too. The object can be built and cleared that way,
    // but Executar needs both.
    if (AOwner)
        FPConfiguracoes = &AOwner->Configuracoes();
    // This prefix names the envelope tags and must agree with the xmlns:soap12 declaration in the
    // attributes below; change both together.
    FPSoapVersion = QStringLiteral("soap12");
    FPSoapEnvelopeAtributtes = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                              "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    FPHeaderElement = QStringLiteral("nfeCabecMsg");
    FPBodyElement = QStringLiteral("nfeDadosMsg");
    // A descendant's Clear runs once its object is complete: the base's here.
    TDFeWebService::Clear();
}

// Drops the texts of the previous call. Address, service, action and envelope are not touched
// here, as later steps of the call set them again.
void TDFeWebService::Clear()
{
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
    if (FPDFeOwner && FPDFeOwner->Integrador())
        FPDFeOwner->Integrador()->Clear();
}

void TDFeWebService::FazerLog(const QString& Msg, bool Exibir)
{
    if (Msg.isEmpty())
        return;
    // The dialog needs three things: Tratado still false after the owner saw the message, Exibir
    // true, and Visualizar set in the configuration.
    bool Tratado = false;
    FPDFeOwner->FazerLog(Msg, Tratado);
    if (!Tratado && Exibir && FPConfiguracoes->WebServices().Visualizar)
        Dialogs::MostraMensagem(Msg);
}

void TDFeWebService::GerarException(const QString& Msg, const std::exception* E)
{
    FPDFeOwner->GerarException(Msg, E);
}

// GerarException may return when the owner handles the error, so the later steps can still run
// with an empty address, service or action.
void TDFeWebService::InicializarServico()
{
    Clear();
    DefinirURL();
    if (FPURL.isEmpty())
        GerarException(QStringLiteral("URL não definida para: ") + NomeClasse());
    DefinirServicoEAction();
    if (FPServico.isEmpty())
        GerarException(QStringLiteral("Servico não definido para: ") + NomeClasse());
    if (FPSoapAction.isEmpty())
        GerarException(QStringLiteral("SoapAction não definido para: ") + NomeClasse());
    // An asterisk is how a descendant states that its service has no action: it passes the empty
    // check above and is then sent as an empty string.
    if (FPSoapAction == QStringLiteral("*"))
        FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    // Emptied before the report, so that no values of an earlier call remain if the owner handles
    // the error and execution goes on.
    FPServico.clear();
    FPSoapAction.clear();
    GerarException(QStringLiteral("DefinirServicoEAction não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirURL()
{
    GerarException(QStringLiteral("DefinirURL não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg.clear();
    GerarException(QStringLiteral("DefinirDadosMsg não implementado para: ") + NomeClasse());
}

// The integrator is cleared first, so a descendant adds its own parameters after calling this one.
// The envelope is not set here: EnviarDados adds it as "dados".
void TDFeWebService::DefinirParamsIntegrador()
{
    TZIVoIntegrador* Integrador = FPDFeOwner->Integrador();
    if (!Integrador)
        return;
    Integrador->Clear();
    DefineParametro(Integrador->Parametros, QStringLiteral("versaoDados"), FPVersaoServico);
    DefineParametro(Integrador->Parametros, QStringLiteral("cUF"),
                    QString::number(FPConfiguracoes->WebServices().UFCodigo()));
}

// Joins the parts as plain text with no escaping, so FPDadosMsg and the header content must
// already be well-formed XML fragments. FPServico becomes the default namespace of both the header
// and the body element.
void TDFeWebService::DefinirEnvelopeSoap()
{
    const QString& P = FPSoapVersion;
    QString Texto = u'<' + P + QStringLiteral(":Envelope ") + FPSoapEnvelopeAtributtes + u'>';
    // With an empty FPHeaderElement the whole header is left out and GerarCabecalhoSoap is not
    // called, so such a descendant needs no GerarVersaoDadosSoap.
    if (!FPHeaderElement.isEmpty())
        Texto += u'<' + P + QStringLiteral(":Header>") + u'<' + FPHeaderElement + QStringLiteral(" xmlns=\"") +
                 FPServico + QStringLiteral("\">") + GerarCabecalhoSoap() + QStringLiteral("</") + FPHeaderElement +
                 u'>' + QStringLiteral("</") + P + QStringLiteral(":Header>");
    Texto += u'<' + P + QStringLiteral(":Body>") + u'<' + FPBodyElement + QStringLiteral(" xmlns=\"") + FPServico +
             QStringLiteral("\">") + FPDadosMsg + QStringLiteral("</") + FPBodyElement + u'>' + QStringLiteral("</") +
             P + QStringLiteral(":Body>");
    Texto += QStringLiteral("</") + P + QStringLiteral(":Envelope>");
    FPEnvelopeSoap = Texto;
}

// Runs before EnviarDados, so the request is on disk even when sending fails. An empty FPArqEnv
// turns saving off for the service, whatever the configuration says.
void TDFeWebService::SalvarEnvio()
{
    if (FPArqEnv.isEmpty())
        return;
    // Taken once for both files, so that they keep the same prefix even if the clock moves on
    // between the two writes.
    const QString Prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->Gravar(Prefixo + u'-' + FPArqEnv + QStringLiteral(".xml"), FPDadosMsg, QString(),
                           XmlEstaAssinado(FPDadosMsg));
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->Gravar(Prefixo + u'-' + FPArqEnv + QStringLiteral("-soap.xml"), FPEnvelopeSoap, QString(),
                           XmlEstaAssinado(FPEnvelopeSoap));
}

// Runs after TratarResposta because the plain file holds FPRetWS, which this class only clears and
// a descendant has to fill. The "-soap" file holds the answer as received.
void TDFeWebService::SalvarResposta()
{
    if (FPArqResp.isEmpty())
        return;
    const QString Prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->Gravar(Prefixo + u'-' + FPArqResp + QStringLiteral(".xml"), FPRetWS, QString(), true);
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->Gravar(Prefixo + u'-' + FPArqResp + QStringLiteral("-soap.xml"), FPRetornoWS, QString(), true);
}

// Sends by the first transport available: OnTransmit, then the integrator, then the SSL facade. It
// can also return normally after a failure, with FPRetornoWS empty, when OnTransmitError marks the
// error as handled without asking for a retry.
void TDFeWebService::EnviarDados()
{
    FPRetWS.clear();
    FPRetornoWS.clear();
    TDFeSSL& SSL = FPDFeOwner->SSL();

    // The date is checked only when a certificate source is configured and VerificarValidade is
    // on. The check stands outside the retry loop, so an expired certificate is not offered to
    // OnTransmitError.
    const TCertificadosConf& Certificados = FPConfiguracoes->Certificados();
    if ((!Certificados.NumeroSerie().isEmpty() || !Certificados.DadosPFX().isEmpty() ||
         !Certificados.ArquivoPFX().isEmpty()) &&
        Certificados.VerificarValidade) {
        // Instants compared: the end of validity carries its own time zone.
        const QDateTime Vencimento = SSL.CertDataVenc();
        if (Agora() > Vencimento)
            throw EZIVoDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                                    Vencimento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
    }

    // An unsigned envelope goes as UTF-8 with its declaration; a signed one is UTF-8 already.
    if ((FPMimeType.isEmpty() || FPMimeType.contains(QStringLiteral("xml"), Qt::CaseInsensitive)) &&
        !XmlEstaAssinado(FPEnvelopeSoap) && !XmlDeclaraUTF8(FPEnvelopeSoap.left(50).toUtf8()))
        FPEnvelopeSoap.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Converted once, so that each attempt and the error handler get the same bytes.
    const QByteArray Envelope = FPEnvelopeSoap.toUtf8();

    bool Retentar = false;
    int Tentativas = 0;
    do {
        ++Tentativas;
        FPRetWS.clear();
        FPRetornoWS.clear();
        Retentar = false;
        bool Tratado = false;
        int HTTPResultCode = 0;
        int InternalErrorCode = 0;
        try {
            if (FPDFeOwner->OnTransmit) {
                QByteArray Resposta;
                FPDFeOwner->OnTransmit(Envelope, FPURL, FPSoapAction, FPMimeType, Resposta, HTTPResultCode,
                                       InternalErrorCode);
                FPRetornoWS = QString::fromUtf8(Resposta);
                // The handler reports failure by a code; throwing here leads it into the same
                // retry path as the other transports.
                if (InternalErrorCode != 0)
                    throw EZIVoDFeException(QStringLiteral("Erro ao Transmitir"));
            } else if (TZIVoIntegrador* Integrador = FPDFeOwner->Integrador()) {
                // A repeated attempt replaces the "dados" line of the one before instead of adding
                // a second.
                DefineParametro(Integrador->Parametros, QStringLiteral("dados"), QString::fromLatin1(Envelope.toBase64()));
                Integrador->Enviar(true);
                const QStringList& Campos = Integrador->Respostas;
                // With seven or more fields, the one at index 6 is the answer in Base64. With
                // three to six, the one at index 2 is the error text. Fewer make the answer
                // invalid.
                if (Campos.size() >= 7)
                    FPRetornoWS = DecodificaPagina(QByteArray::fromBase64(Campos[6].toLatin1()), cpSistema);
                else if (Campos.size() >= 3)
                    throw EZIVoDFeException(Campos[2]);
                else
                    throw EZIVoDFeException(QStringLiteral("Resposta do Integrador inválida"));
            } else {
                QByteArray Dados = Envelope;
                try {
                    FPRetornoWS = QString::fromUtf8(SSL.Enviar(Dados, FPURL, FPSoapAction, FPMimeType));
                } catch (...) {
                    // The codes are read before the exception reaches the outer catch, which hands
                    // them to OnTransmitError.
                    HTTPResultCode = SSL.HTTPResultCode();
                    InternalErrorCode = SSL.InternalErrorCode();
                    throw;
                }
                HTTPResultCode = SSL.HTTPResultCode();
                InternalErrorCode = SSL.InternalErrorCode();
            }
        } catch (const std::exception&) {
            if (FPDFeOwner->OnTransmitError)
                FPDFeOwner->OnTransmitError(HTTPResultCode, InternalErrorCode, FPURL, Envelope, FPSoapAction,
                                            Retentar, Tratado);
            // A handler that always asks again does not loop for ever.
            if (Retentar && Tentativas >= MaximoTentativas)
                Retentar = false;
            // With MaximoTentativas at 5, a fifth failure has just cleared Retentar, so the error
            // leaves here unless the handler set Tratado on that same attempt.
            if (!Retentar && !Tratado)
                throw;
            if (!Retentar)
                FPRetornoWS.clear();
        }
    } while (Retentar);
}

bool TDFeWebService::TratarResposta()
{
    GerarException(QStringLiteral("TratarResposta não implementado para: ") + NomeClasse());
    // Reached when the owner handled the error: the answer counts as not accepted.
    return false;
}

// Meant for after FPRetWS has been extracted. The raw answer is added to the message, as it often
// shows what the server objected to.
void TDFeWebService::VerificarRetornoWS()
{
    if (!FPRetWS.isEmpty())
        return;
    QString Texto = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!FPRetornoWS.isEmpty())
        Texto += QStringLiteral("\r\n") + FPRetornoWS;
    throw EZIVoDFeException(Texto);
}

QString TDFeWebService::GetUrlWsd()
{
    return FPDFeOwner->GetNameSpaceURI() + QStringLiteral("/wsdl/");
}

void TDFeWebService::AssinarXML(const QString& AXML, const QString& docElement, const QString& infElement,
                                const QString& MsgErro, const QString& SignatureNode,
                                const QString& SelectionNamespaces, const QString& IdSignature)
{
    // FPDadosMsg is assigned only after Assinar returns, so a failed signature leaves its earlier
    // text in place.
    try {
        FPDadosMsg = QString::fromUtf8(FPDFeOwner->SSL().Assinar(AXML.toUtf8(), docElement, infElement, SignatureNode,
                                                                 SelectionNamespaces, IdSignature, QString()));
    } catch (const Exception& E) {
        GerarException(MsgErro + (MsgErro.isEmpty() ? QString() : QStringLiteral("\r\n")) + E.Message());
    }
}

QString TDFeWebService::GerarCabecalhoSoap()
{
    // The version is produced first, so its error comes before any UF text is built, yet the UF
    // stands first in the result.
    const QString Versao = GerarVersaoDadosSoap();
    return GerarUFSoap() + Versao;
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    GerarException(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + NomeClasse());
    return QString();
}

QString TDFeWebService::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes->WebServices().UFCodigo()) +
           QStringLiteral("</cUF>");
}

// Fourteen digits from year to second, so file names sort by time. Two calls within the same
// second get the same prefix.
QString TDFeWebService::GerarPrefixoArquivo()
{
    return Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
}

void TDFeWebService::AjustarOpcoes(TGeradorOpcoes& Opcoes)
{
    const TGeralConf& Geral = FPConfiguracoes->Geral();
    Opcoes.FormatoAlerta = Geral.FormatoAlerta();
    Opcoes.RetirarAcentos = Geral.RetirarAcentos;
    Opcoes.RetirarEspacos = Geral.RetirarEspacos;
    Opcoes.IdentarXML = Geral.IdentarXML;
    // Unlike the other settings this one does not stay in Opcoes: it changes the shared object for
    // whatever reads it afterwards.
    TimeZoneConf().Assign(FPConfiguracoes->WebServices().TimeZoneConf());
    Opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
}

bool TDFeWebService::Executar()
{
    FazerLog(QStringLiteral("Inicio ") + NomeClasse(), false);
    // Stands outside the try block: if it throws, FinalizarServico does not run.
    InicializarServico();
    bool Resultado = false;
    try {
        DefinirDadosMsg();
        if (FPDFeOwner->Integrador())
            DefinirParamsIntegrador();
        DefinirEnvelopeSoap();
        SalvarEnvio();
        // Errors from sending, treating, logging and saving go through GerarException with the
        // descendant's message. Errors while building the request leave without that step.
        try {
            EnviarDados();
            Resultado = TratarResposta();
            FazerLog(GerarMsgLog(), true);
            SalvarResposta();
        } catch (const Exception& E) {
            // If the owner handles the error, GerarException returns and the call ends with false,
            // even when only saving the answer failed.
            Resultado = false;
            GerarException(GerarMensagemErro(E), &E);
        }
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return Resultado;
}

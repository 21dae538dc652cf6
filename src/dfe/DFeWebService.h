#pragma once

#include <QString>
#include <QStringList>
#include <exception>

class TZIVoDFe;
class TConfiguracoes;
struct TGeradorOpcoes;

// The base of every call to a tax-authority web service: settles address,
// namespace and action, builds the request, wraps it in a SOAP 1.2 envelope,
// saves request and answer files and sends through the owner's OnTransmit, its
// integrator or its HTTPS facade. Descendants fill in the request and read the answer.
class TDFeWebService {
public:
    explicit TDFeWebService(TZIVoDFe* AOwner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    const QString& SoapVersion() const { return FPSoapVersion; }
    const QString& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    const QString& HeaderElement() const { return FPHeaderElement; }
    const QString& BodyElement() const { return FPBodyElement; }
    const QString& Servico() const { return FPServico; }
    const QString& SoapAction() const { return FPSoapAction; }
    const QString& MimeType() const { return FPMimeType; }
    const QString& URL() const { return FPURL; }
    const QString& VersaoServico() const { return FPVersaoServico; }
    const QString& CabMsg() const { return FPCabMsg; }
    const QString& DadosMsg() const { return FPDadosMsg; }
    const QString& EnvelopeSoap() const { return FPEnvelopeSoap; }
    const QString& RetornoWS() const { return FPRetornoWS; }
    const QString& RetWS() const { return FPRetWS; }
    const QString& Msg() const { return FPMsg; }
    const QString& ArqEnv() const { return FPArqEnv; }
    const QString& ArqResp() const { return FPArqResp; }

    virtual void Clear();
    // One call; true when the answer was accepted.
    virtual bool Executar();
    virtual QString NomeClasse() const { return QStringLiteral("TDFeWebService"); }

    // A tag writer's options from the configuration (and the shared time-zone setting).
    void AjustarOpcoes(TGeradorOpcoes& Opcoes);

    // A failed attempt is offered to the owner's OnTransmitError at most this many times.
    static constexpr int MaximoTentativas = 5;

protected:
    virtual void FazerLog(const QString& Msg, bool Exibir);
    // The owner's: raises unless its log handler marks the error handled.
    virtual void GerarException(const QString& Msg, const std::exception* E = nullptr);
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefinirParamsIntegrador();
    virtual void DefinirEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void EnviarDados();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    virtual void VerificarRetornoWS();
    virtual QString GetUrlWsd();
    // DadosMsg becomes AXML signed; a failure is reported with MsgErro in front.
    virtual void AssinarXML(const QString& AXML, const QString& docElement, const QString& infElement,
                            const QString& MsgErro, const QString& SignatureNode = QString(),
                            const QString& SelectionNamespaces = QString(), const QString& IdSignature = QString());
    virtual QString GerarMsgLog() { return QString(); }
    virtual QString GerarMensagemErro(const std::exception&) { return QString(); }
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    virtual QString GerarPrefixoArquivo();
    // Sets the parameter Nome of an integrator to Valor (its "name=value" line).
    static void DefineParametro(QStringList& Parametros, const QString& Nome, const QString& Valor);

    TZIVoDFe* FPDFeOwner;
    TConfiguracoes* FPConfiguracoes = nullptr;

    QString FPSoapVersion;
    QString FPSoapEnvelopeAtributtes;
    QString FPHeaderElement;
    QString FPBodyElement;
    QString FPServico;
    QString FPSoapAction;
    QString FPMimeType;
    QString FPURL;
    QString FPVersaoServico;
    QString FPCabMsg;
    QString FPDadosMsg;
    QString FPEnvelopeSoap;
    QString FPRetornoWS;
    QString FPRetWS;
    QString FPMsg;
    QString FPArqEnv;
    QString FPArqResp;
};

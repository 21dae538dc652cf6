#pragma once

#include "ConversaoNFe.h"
#include "DFeSSL.h"
#include "DFeWebService.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

class NotaFiscal;
class TConfiguracoesNFe;
class TNotasFiscais;
class TProcNFe;
class TRetCancNFe;
class TRetConsReciDFe;
class TRetConsSitNFe;
class TEventoNFe;
class TRetAdmCSCNFCe;
class TRetConsCad;
class TRetDistDFeInt;
class TRetEventoNFe;
class TZIVoIntegrador;
class TZIVoNFe;
class TretEnvNFe;
template <class T>
class TColecao;
class TRetEventoNFeCollectionItem;
using TRetEventoNFeCollection = TColecao<TRetEventoNFeCollectionItem>;

// The base of the NF-e services: URL-table entry by layout, no SOAP header
// from layout 4.00, the component's status during a call, the integrator
// only for NFC-e, and the common extraction of the answer body.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TZIVoNFe* AOwner);

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeWebService"); }

    TStatusZIVoNFe Status() const { return FPStatus; }
    TLayOut Layout() const { return FPLayout; }

    // The host fragment that marks an address as the SVRS virtual authoriser's.
    static inline QString HostSVRS = QStringLiteral("svrs.rs.gov.br");

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirParamsIntegrador() override;
    void EnviarDados() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // RetWS from RetornoWS by the first of the names found with content; then
    // VerificarRetornoWS. Answers the body decoded for the readers.
    QString ExtrairRetorno(const QStringList& Nomes);

    TZIVoNFe& NFeOwner() const;

    // The document's procNFe takes the protocol's values; with ComProc the
    // signed document and XMLprot become its nfeProc (versao VersaoProc) and it
    // is saved (see GravarNFeProc).
    void AplicarProtocolo(NotaFiscal& Nota, const TProcNFe& Prot, const QString& XMLprot, bool ComProc,
                          const QString& VersaoProc, bool Salvar = true);
    // The content of the element Nome (name ignoring case, also with a namespace prefix), trimmed.
    static QString ConteudoDoElemento(const QString& Texto, const QString& Nome);
    // The nfeProc into the document's own file when it has one that exists,
    // then under its computed name when that differs.
    void GravarNFeProc(NotaFiscal& Nota);
    // The first document whose NumID is the key's digits; null when none.
    NotaFiscal* NotaDaChave(const QString& Chave) const;
    // The URL-table entry of the layout for a model, state code and version
    // (SVC-AN/SVC-RS in those emission forms).
    void LerURLDoModelo(TpcnModeloDF Modelo, int cUF, double Versao, TpcnTipoAmbiente TpAmb);
    // URL, namespace and action of the layout's service from the table section of
    // the model word and state word; VersaoServico the version found, "0.00".
    void LerServico(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TpAmb, double Versao);
    // The state's abbreviation, or "SVC-AN"/"SVC-RS" in those emission forms.
    QString PalavraUF(int cUF) const;
    // "dd/MM/yyyy hh:mm:ss"; empty for the zero date.
    static QString DataLog(const QDateTime& Data);
    // Model and state of the first document (refused when its environment is
    // not the configured one), the layout by EhAutorizacao, the URL-table entry.
    void DefinirURLDoLote(TpcnVersaoDF Versao, TLayOut LayoutAutorizacao, TLayOut LayoutAntigo);
    // The integrator's method and versaoDados (the configured version).
    void DefinirMetodoIntegrador(const QString& Metodo);
    // The integrator's NFC-e parameters of a document (number, time, value).
    static void DefinirParametrosNFCe(TZIVoIntegrador& Integrador, NotaFiscal& Nota);

    TConfiguracoesNFe* FPConfiguracoesNFe;
    TStatusZIVoNFe FPStatus = stIdle;
    TLayOut FPLayout = LayNfeStatusServico;
    TSSLType FOldSSLType = LT_all;
    QString FOldHeaderElement;
};

// The service status query.
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TZIVoNFe* AOwner);

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }

    QString versao;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMensagemErro(const std::exception& E) override;
};

// The batch of the component's documents sent for authorisation.
class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais);
    ~TNFeRecepcao() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }

    QString Lote() const { return FLote.trimmed(); }
    void SetLote(const QString& Valor) { FLote = Valor; }
    QString Recibo() const { return FRecibo.trimmed(); }
    bool Sincrono = false;
    bool Zipado = false;

    QString versao;
    TpcnTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    QDateTime dhRecbto;
    int TMed = 0;

    // The largest request, in characters.
    static constexpr int TamanhoMaximo = 512000;

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    bool Assincrono() const;

    TNotasFiscais& FNotasFiscais;
    QString FLote;
    QString FRecibo;
    TpcnVersaoDF FVersaoDF = ve310;
    std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
    std::unique_ptr<TretEnvNFe> FNFeRetorno;
};

// What the two receipt queries share: the receipt, the answer's values and
// the request; the header is decided by the first document's version.
class TNFeConsultaRecibo : public TNFeWebService {
public:
    ~TNFeConsultaRecibo() override;

    QString Recibo() const { return FRecibo.trimmed(); }
    void SetRecibo(const QString& Valor) { FRecibo = Valor; }
    QString versao;
    TpcnTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }

protected:
    TNFeConsultaRecibo(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais);

    // The values of the class table and the answer's values emptied; a new answer.
    void LimparRecibo(TStatusZIVoNFe AStatus);
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    // Reads the answer into NFeRetorno and copies its values; Msg := xMotivo.
    void LerRetornoRecibo();
    // The log text's common lines.
    QString MsgLogRecibo() const;

    TNotasFiscais& FNotasFiscais;
    QString FRecibo;
    TpcnVersaoDF FVersaoDF = ve310;
    std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

// The receipt query with its waits and retries, and the protocols applied to
// the documents.
class TNFeRetRecepcao : public TNFeConsultaRecibo {
public:
    TNFeRetRecepcao(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais);

    // Takes back from the documents what the last answer wrote into them.
    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    bool Executar() override;

    QString Protocolo;
    QString ChaveNFe;

protected:
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    bool TratarRespostaFinal();
};

// One receipt query, the answer only.
class TNFeRecibo : public TNFeConsultaRecibo {
public:
    TNFeRecibo(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais);

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeRecibo"); }

protected:
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

// The situation of one document by its access key.
class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais);
    ~TNFeConsulta() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeConsulta"); }

    const QString& NFeChave() const { return FNFeChave; }
    // Raises EZIVoNFeException for an invalid key; stores the digits.
    void SetNFeChave(const QString& Valor);

    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    QString versao;
    TpcnTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString RetNFeDFe;
    TProcNFe& protNFe() const { return *FprotNFe; }
    TRetCancNFe& retCancNFe() const { return *FretCancNFe; }
    TRetEventoNFeCollection& procEventoNFe() const { return *FprocEventoNFe; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    bool TratarResposta() override;
    QString GerarUFSoap() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    void AtualizarNota(NotaFiscal& Nota, const TRetConsSitNFe& Ret, bool Resultado);

    TNotasFiscais& FNotasFiscais;
    QString FNFeChave;
    std::unique_ptr<TProcNFe> FprotNFe;
    std::unique_ptr<TRetCancNFe> FretCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe;
};

// The voiding of a range of numbers of a model and series.
class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TZIVoNFe* AOwner);

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeInutilizacao"); }

    QString ID;
    QString Protocolo;
    int Modelo = 0;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    const QString& Justificativa() const { return FJustificativa; }
    // Trimmed; empty or shorter than 15 characters fails through GerarException
    // (stored all the same when the failure is handled).
    void SetJustificativa(const QString& Valor);

    QString versao;
    TpcnTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    // The voiding document of an accepted (or 563) answer, and its full file name.
    QString XML_ProcInutNFe;
    QString NomeArquivo;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    void SalvarEnvio() override;
    void SalvarResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    // The voiding folder (by CNPJ with SepararPorCNPJ).
    QString PastaInutilizacao() const;

    QString FJustificativa;
};

// The state registry of one taxpayer by IE, CNPJ or CPF.
class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TZIVoNFe* AOwner);
    ~TNFeConsultaCadastro() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }

    // The state asked; the configured one when empty.
    QString UF;
    // Setting one identifier empties the other two.
    const QString& IE() const { return FIE; }
    void SetIE(const QString& Valor);
    const QString& CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString& Valor);
    const QString& CPF() const { return FCPF; }
    void SetCPF(const QString& Valor);

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime DhCons;
    TRetConsCad& RetConsCad() const { return *FRetConsCad; }

protected:
    void InicializarServico() override;
    void FinalizarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    bool TratarResposta() override;
    QString GerarUFSoap() override;
    QString GerarMsgLog() override;

private:
    // Layout 4.00 in Mato Grosso: another body element, the request inside nfeDadosMsg.
    bool CorpoMT() const;

    QString FIE;
    QString FCNPJ;
    QString FCPF;
    QString FOldBodyElement;
    std::unique_ptr<TRetConsCad> FRetConsCad;
};

// A batch of the component's events, each signed, and the stored event documents.
class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TZIVoNFe* AOwner, TEventoNFe& AEvento);
    ~TNFeEnvEvento() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvEvento"); }

    qint64 idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TpcnTipoAmbiente TpAmb = taHomologacao;
    TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirParamsIntegrador() override;
    bool TratarResposta() override;
    void SalvarEnvio() override;
    void SalvarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    // The event folder of the first event's kind for the batch's CNPJ.
    QString PastaEvento() const;

    TEventoNFe& FEvento;
    QString FCNPJ;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno;
};

// Query, creation or revocation of the taxpayer's NFC-e security code.
class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TZIVoNFe* AOwner);
    ~TAdministrarCSCNFCe() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }

    QString RaizCNPJ;
    TpcnIndOperacao indOP = ioConsultaCSC;
    int idCsc = 0;
    QString codigoCsc;
    TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FretAdmCSCNFCe; }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // The saved copies carry no code.
    void SalvarEnvio() override;
    void SalvarResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMensagemErro(const std::exception& E) override;

private:
    std::unique_ptr<TRetAdmCSCNFCe> FretAdmCSCNFCe;
};

// Documents and events addressed to a taxpayer, from the national environment.
class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TZIVoNFe* AOwner);
    ~TDistribuicaoDFe() override;

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    // The file name of the last document handled, and of all received.
    QString NomeArq;
    QStringList ListaArqs;
    TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMensagemErro(const std::exception& E) override;

private:
    std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

// Posts a given XML to a given address and action; the answer body is RetWS.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TZIVoNFe* AOwner);

    void Clear() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    // The first versao attribute of XMLEnvio.
    const QString& Versao() const { return FVersao; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString GerarMensagemErro(const std::exception& E) override;

private:
    QString FVersao;
};

// The component's set of state services.
class TWebServices {
public:
    explicit TWebServices(TZIVoNFe* AOwner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TNFeStatusServico& StatusServico() const { return *FStatusServico; }
    TNFeRecepcao& Enviar() const { return *FEnviar; }
    TNFeRetRecepcao& Retorno() const { return *FRetorno; }
    TNFeRecibo& Recibo() const { return *FRecibo; }
    TNFeConsulta& Consulta() const { return *FConsulta; }
    TNFeInutilizacao& Inutilizacao() const { return *FInutilizacao; }
    TNFeConsultaCadastro& ConsultaCadastro() const { return *FConsultaCadastro; }
    TNFeEnvEvento& EnvEvento() const { return *FEnvEvento; }
    TAdministrarCSCNFCe& AdministrarCSCNFCe() const { return *FAdministrarCSCNFCe; }
    TDistribuicaoDFe& DistribuicaoDFe() const { return *FDistribuicaoDFe; }
    TNFeEnvioWebService& EnvioWebService() const { return *FEnvioWebService; }

    // Sends the batch; in synchronous mode the receipt query runs only for an
    // answer 103 with a receipt. Raises with the failing call's Msg.
    bool Envia(int ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(const QString& ALote, bool ASincrono = false, bool AZipado = false);
    // Voids the range; raises for an invalid CNPJ and with the answer's Msg.
    void Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TZIVoNFe* FOwner;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeInutilizacao> FInutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TNFeEnvEvento> FEnvEvento;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

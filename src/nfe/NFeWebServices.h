#pragma once

#include "ConversaoNFe.h"
#include "DFeSSL.h"
#include "DFeWebService.h"

#include <QDateTime>
#include <memory>

class NotaFiscal;
class TConfiguracoesNFe;
class TNotasFiscais;
class TProcNFe;
class TRetCancNFe;
class TRetConsReciDFe;
class TRetConsSitNFe;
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
    // Model and state of the first document (refused when its environment is
    // not the configured one), the layout by EhAutorizacao, the URL-table entry.
    void DefinirURLDoLote(TpcnVersaoDF Versao, TLayOut LayoutAutorizacao, TLayOut LayoutAntigo);
    // The integrator's method and versaoDados (the configured version).
    void DefinirMetodoIntegrador(const QString& Metodo);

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

    // Sends the batch; in synchronous mode the receipt query runs only for an
    // answer 103 with a receipt. Raises with the failing call's Msg.
    bool Envia(int ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(const QString& ALote, bool ASincrono = false, bool AZipado = false);

private:
    TZIVoNFe* FOwner;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
};

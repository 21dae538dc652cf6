#pragma once

#include "ConversaoNFe.h"
#include "DFeSSL.h"
#include "DFeWebService.h"

#include <QDateTime>
#include <memory>

class TZIVoNFe;
class TConfiguracoesNFe;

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

// The component's set of state services.
class TWebServices {
public:
    explicit TWebServices(TZIVoNFe* AOwner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TNFeStatusServico& StatusServico() const { return *FStatusServico; }

private:
    std::unique_ptr<TNFeStatusServico> FStatusServico;
};

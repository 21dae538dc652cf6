#pragma once

#include "DFeWebService.h"
#include "Leitor.h"

#include <QByteArray>
#include <memory>

class TZIVoBlocoX;

// The answer of the send and query calls: the Resposta group.
class TRetEnvBlocoX {
public:
    TLeitor Leitor;
    QString Versao;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;
    QString Recibo;
    QString Tipo;
    QString Mensagem;
    QString DataRef;

    // Reads Leitor.Arquivo; false without a Resposta group or when reading fails.
    bool LerXml();
};

// The common base of the Bloco X calls: no SOAP header, the state's reception service.
class TWebServiceBlocoX : public TDFeWebService {
public:
    explicit TWebServiceBlocoX(TZIVoBlocoX* AOwner);
    QString NomeClasse() const override { return QStringLiteral("TWebServiceBlocoX"); }

protected:
    void DefinirURL() override;
    QString GerarVersaoDadosSoap() override { return QString(); }
    // RetWS: the content of the response element of the call, entities decoded.
    void LerRetWS(const QString& ElementoResposta);
    // Sets Servico and SoapAction (the namespace followed by Acao).
    void DefineServicoEAction(const QString& Acao);

    TZIVoBlocoX* FBlocoX;
};

class TEnviarBlocoX : public TWebServiceBlocoX {
public:
    explicit TEnviarBlocoX(TZIVoBlocoX* AOwner);
    QString NomeClasse() const override { return QStringLiteral("TEnviarBlocoX"); }
    void Clear() override;

    const QByteArray& XML() const { return FXML; }
    // A different text empties XMLZipado.
    void SetXML(const QByteArray& Valor);
    // The file zipped (one entry "Enviar.xml") and in Base64; made from XML when empty.
    QByteArray XMLZipado();
    void SetXMLZipado(const QByteArray& Valor) { FXMLZipado = Valor; }

    TRetEnvBlocoX& BlocoXRetorno() const { return *FBlocoXRetorno; }
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;
    QString Recibo;
    QString Mensagem;
    QString Tipo;
    QString Versao;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefineServicoEAction(QStringLiteral("Enviar")); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;

private:
    QByteArray FXML;
    QByteArray FXMLZipado;
    std::unique_ptr<TRetEnvBlocoX> FBlocoXRetorno;
};

class TConsultarBlocoX : public TWebServiceBlocoX {
public:
    explicit TConsultarBlocoX(TZIVoBlocoX* AOwner);
    QString NomeClasse() const override { return QStringLiteral("TConsultarBlocoX"); }
    void Clear() override;

    // The receipt to query; the answer's afterwards.
    QString Recibo;
    int SituacaoProcCod = 0;
    TRetEnvBlocoX& BlocoXRetorno() const { return *FBlocoXRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefineServicoEAction(QStringLiteral("Consultar")); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;

private:
    std::unique_ptr<TRetEnvBlocoX> FBlocoXRetorno;
};

class TValidarBlocoX : public TWebServiceBlocoX {
public:
    using TWebServiceBlocoX::TWebServiceBlocoX;
    QString NomeClasse() const override { return QStringLiteral("TValidarBlocoX"); }

    QByteArray XML;
    bool ValidarPafEcfEEcf = false;
    bool ValidarAssinaturaDigital = false;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefineServicoEAction(QStringLiteral("Validar")); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

// The three calls of the component.
class TZIVoBlocoX_WebServices {
public:
    explicit TZIVoBlocoX_WebServices(TZIVoBlocoX* AOwner);
    ~TZIVoBlocoX_WebServices();

    TEnviarBlocoX& EnviarBlocoX() const { return *FEnviarBlocoX; }
    TConsultarBlocoX& ConsultarBlocoX() const { return *FConsultarBlocoX; }
    TValidarBlocoX& ValidarBlocoX() const { return *FValidarBlocoX; }

private:
    std::unique_ptr<TEnviarBlocoX> FEnviarBlocoX;
    std::unique_ptr<TConsultarBlocoX> FConsultarBlocoX;
    std::unique_ptr<TValidarBlocoX> FValidarBlocoX;
};

// A ZIP archive in memory with one Deflate-compressed entry.
QByteArray ZipUmArquivo(const QString& NomeEntrada, const QByteArray& Conteudo);

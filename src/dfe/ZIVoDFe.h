#pragma once

#include "DFeConfiguracoes.h"
#include "ZIVoIntegrador.h"
#include "ZIVoMail.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QIODevice;
class TDFeSSL;
class TIniFile;

// Posts in place of the transport: gives back the answer and the codes.
using TZIVoDFeOnTransmit =
    std::function<void(const QByteArray& Dados, const QString& URL, const QString& SoapAction,
                       const QString& MimeType, QByteArray& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
// Asked on a transport error: may ask for another attempt or mark it handled.
using TZIVoDFeOnTransmitError =
    std::function<void(int HttpError, int InternalError, const QString& URL, const QByteArray& DadosEnviados,
                       const QString& SoapAction, bool& Retentar, bool& Tratado)>;

// The base of every electronic-document component: its configuration, the
// certificate/transport/signature facade, the web-service URL table and the
// schema folder; it writes XML files, routes log lines and errors through one
// event and sends documents by mail through a linked sender.
class TZIVoDFe : public QObject {
    Q_OBJECT
public:
    explicit TZIVoDFe(QObject* AOwner = nullptr);
    ~TZIVoDFe() override;

    // Weak links, cleared when the linked object is destroyed.
    TZIVoMail* MAIL() const { return FMAIL; }
    void SetMAIL(TZIVoMail* Valor) { FMAIL = Valor; }
    TZIVoIntegrador* Integrador() const { return FIntegrador; }
    void SetIntegrador(TZIVoIntegrador* Valor) { FIntegrador = Valor; }

    TZIVoDFeOnTransmit OnTransmit;
    TZIVoDFeOnTransmitError OnTransmitError;
    std::function<void()> OnStatusChange;
    TZIVoGravarLog OnGerarLog;
    TDFeSSLAntesDeAssinar OnAntesDeAssinar() const;
    void SetOnAntesDeAssinar(const TDFeSSLAntesDeAssinar& Valor);

    TDFeSSL& SSL() const { return *FSSL; }
    TConfiguracoes& Configuracoes() const { return *FConfiguracoes; }

    // Writes the XML into the folder of NomeArquivo, else aPath, else Arquivos.PathSalvar,
    // as UTF-8 with its declaration. False when a failure was handled by the log handler.
    bool Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath = QString(),
                bool ConteudoEhUTF8 = true);
    // The same for a text already held as bytes (UTF-8 when ConteudoEhUTF8).
    bool Gravar(const QString& NomeArquivo, const QByteArray& ConteudoXML, const QString& aPath = QString(),
                bool ConteudoEhUTF8 = true);
    virtual void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                             const QStringList& sCC = {}, const QStringList& Anexos = {},
                             QIODevice* StreamNFe = nullptr, const QString& NomeArq = QString(),
                             const QStringList& sReplyTo = {});
    // Hands Msg to OnGerarLog; Tratado is what the handler answered.
    void FazerLog(const QString& Msg, bool& Tratado);
    // Logs "ERRO: " + the text (Msg, and the inner message on a new line) and raises
    // EZIVoDFeException with the text unless the log handler marks it handled.
    void GerarException(const QString& Msg, const std::exception* E = nullptr);

    // --- URL table
    // Loads the table into the in-memory INI (only when not loaded yet, with ApenasSeNecessario).
    virtual void LerParamsIni(bool ApenasSeNecessario = false);
    // The value of a service key in one section, with the version fallback.
    void LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                                 QString& URL);
    void LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& Servico);
    // The full lookup with redirection.
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                            QString& SoapAction);
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL);
    virtual double LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                     const QString& NomeServico, double VersaoBase);
    virtual QString LerURLDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase);

    // --- Schema files
    // The schema of a service (none in the base).
    virtual QString GetSchemaName(const QString& NomeServico) const;
    // The text after "_v" up to ".xsd"; empty without "_v".
    virtual QString ExtrairVersaoSchema(const QString& NomeArquivo) const;
    // "4.00"; empty for 0 or less.
    virtual QString VersaoSchemaDoubleToStr(double Versao) const;
    // 0 when the text is no number.
    virtual double VersaoSchemaStrToDouble(const QString& VersaoStr) const;
    // The file of the highest version of the schema not above Versao (Versao then
    // holds that version, 0 when none); the folder in front; empty when none.
    virtual QString AchaArquivoSchema(const QString& NomeSchema, double& Versao);

    // The model name of the URL-table sections and folder levels ("" in the base).
    virtual QString GetNomeModeloDFe() const;
    // The documents' XML namespace ("" in the base).
    virtual QString GetNameSpaceURI() const;

protected:
    virtual std::unique_ptr<TConfiguracoes> CreateConfiguracoes();
    // Puts a new configuration of CreateConfiguracoes in place and copies it into
    // the facade (a descendant's constructor calls it for its own configuration).
    void RecriarConfiguracoes();

private:
    void CopiaParaSSL();

    std::unique_ptr<TConfiguracoes> FConfiguracoes;
    std::unique_ptr<TDFeSSL> FSSL;
    QPointer<TZIVoMail> FMAIL;
    QPointer<TZIVoIntegrador> FIntegrador;
    QString FSeparadorSchema = QStringLiteral("_v");
    std::unique_ptr<TIniFile> FIniParams;
    bool FIniParamsCarregado = false;
    QStringList FListaDeArquivos;
    QString FPathListaDeArquivos;
};

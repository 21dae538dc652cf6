#pragma once

#include "ConversaoNFe.h"
#include "Currency.h"
#include "ZIVoDFe.h"
#include "ZIVoNFeConfiguracoes.h"

#include <QPointer>

class TCartaCorrecao;
class TEventoNFe;
class TNFe;
class TNotasFiscais;
class TWebServices;
class TZIVoDFeDANFeReport;

// The exception of the NF-e component and its reports.
class EZIVoNFeException : public EZIVoDFeException {
public:
    using EZIVoDFeException::EZIVoDFeException;
};

// The NF-e and NFC-e component: its configuration, the status of the running
// service, the answers the document list and the services ask of it (status
// codes, schemas, URL-table entries, the NFC-e QR code) and the DANFE link.
class TZIVoNFe : public TZIVoDFe {
    Q_OBJECT
public:
    explicit TZIVoNFe(QObject* AOwner = nullptr);
    ~TZIVoNFe() override;

    TConfiguracoesNFe& Configuracoes() const { return static_cast<TConfiguracoesNFe&>(TZIVoDFe::Configuracoes()); }

    // The correction letters to send, and the events of the next event batch; owned.
    TCartaCorrecao& CartaCorrecao() const { return *FCartaCorrecao; }
    TEventoNFe& EventoNFe() const { return *FEventoNFe; }
    // The documents and the state services of the component.
    TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }
    TWebServices& WebServices() const { return *FWebServices; }

    // The linked report; the link runs both ways.
    TZIVoDFeDANFeReport* DANFE() const;
    void SetDANFE(TZIVoDFeDANFeReport* Valor);

    TStatusZIVoNFe Status() const { return FStatus; }
    // Stores a changed value and calls OnStatusChange.
    void SetStatus(TStatusZIVoNFe Valor);

    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;
    QString GetSchemaName(const QString& NomeServico) const override;
    // The status is stNFeEmail while the mail goes out.
    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                     const QStringList& sCC = {}, const QStringList& Anexos = {}, QIODevice* StreamNFe = nullptr,
                     const QString& NomeArq = QString(), const QStringList& sReplyTo = {}) override;

    // Signs and validates every document, then sends them as one batch (at most
    // 50); confirmed documents are printed through the linked DANFE with Imprimir.
    bool Enviar(int ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Enviar(const QString& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // The situation of the key (the document list emptied first), or of every
    // loaded document without one.
    bool Consultar(const QString& AChave = QString());
    // Voids a range of numbers of the configured model.
    bool Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie, int ANumInicial,
                    int ANumFinal);
    // Cancels every loaded document (queried first for its protocol).
    bool Cancelamento(const QString& AJustificativa, int ALote = 0);
    // Sends the events of EventoNFe as one batch (at most 20).
    bool EnviarEvento(qint64 idLote);
    // Sends the correction letters of CartaCorrecao as events.
    bool EnviarCartaCorrecao(qint64 idLote);
    bool AdministrarCSC(const QString& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC, const QString& ACodigoCSC);
    bool DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                         const QString& AchNFe);
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe);
    // Through the linked DANFE; "Componente DANFE não associado." without one.
    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();
    // The events as PDF attached to the mail.
    void EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                           const QStringList& sCC = {}, const QStringList& Anexos = {},
                           const QStringList& sReplyTo = {});

    // Authorised: 100, 150. Only such a document circulates (and is printed).
    static bool CstatConfirmada(int AValue);
    // Use denied: 110, 301, 302, 303. The state keeps the document and its number as
    // used, with a protocol of the denial; it never circulates.
    static bool CstatDenegada(int AValue);
    // Processed by the state, authorised or denied: the protocol goes into the document.
    static bool CstatProcessado(int AValue);
    // 101, 151, 155.
    static bool CstatCancelada(int AValue);
    // Layouts 3.10 and 4.00 use the authorisation services, but NFC-e 3.10 of state 13.
    static bool EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo);
    // The schema of a message by its markers.
    static TSchemaNFe IdentificaSchema(const QString& AXML);
    // The schema file of the layout's service at that version; empty when none.
    QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);

    using TZIVoDFe::LerServicoDeParams;
    using TZIVoDFe::LerVersaoDeParams;
    // The URL-table entry of the layout for the configured model, state (SVC-AN/SVC-RS
    // in those emission forms), environment and layout version.
    void LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico,
                            QString& SoapAction);
    // The service version the table lists, "4.00".
    QString LerVersaoDeParams(TLayOut LayOutServico);

    static TpcnVersaoQrCode AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML);
    QString GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao);
    // The QR-code text of an NFC-e; raises EZIVoNFeException without a configured CSC.
    QString GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                         const QString& Destinatario, const QDateTime& DataHoraEmissao, Currency ValorTotalNF,
                         Currency ValorTotalICMS, const QString& DigestValue, double Versao);
    // The 36-digit key printed for documents issued in contingency.
    static QString GerarChaveContingencia(const TNFe& FNFe);

protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguracoes() override;

private:
    // The linked DANFE; raises without one.
    TZIVoDFeDANFeReport& DANFEAssociado() const;

    // Weak: cleared when the report is destroyed.
    QPointer<QObject> FDANFE;
    TStatusZIVoNFe FStatus = stIdle;
    std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
    std::unique_ptr<TEventoNFe> FEventoNFe;
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::unique_ptr<TWebServices> FWebServices;

    friend class TZIVoDFeDANFeReport;
};

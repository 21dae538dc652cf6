#pragma once

// The NFC-e receipt on a receipt printer: the consumer's DANFE (full or summary), the
// receipt of an event such as a cancellation, and any prepared text as a plain report.
// The layout is written in the printer's tag language into the printer component's
// buffer, which then prints it, so one layout serves every printer family.

#include "ZIVoNFeDANFEClass.h"

#include <QPointer>
#include <QStringList>

class TZIVoPosPrinter;
class TInfEventoCollectionItem;

class TZIVoNFeDANFeESCPOS : public TZIVoNFeDANFCEClass {
    Q_OBJECT
public:
    explicit TZIVoNFeDANFeESCPOS(QObject* AOwner = nullptr);

    // The printer that prints; weak: cleared when the printer is destroyed.
    TZIVoPosPrinter* PosPrinter() const;
    void SetPosPrinter(TZIVoPosPrinter* Valor);

    // The receipt of ANFe, or of the first document of the linked NF-e component.
    void ImprimirDANFE(TNFe* ANFe = nullptr) override;
    // The receipt without its items (ImprimeItens is off only meanwhile).
    void ImprimirDANFEResumido(TNFe* ANFe = nullptr) override;
    // The receipt of the first event of the linked component's event list; Cancelada
    // stays as it is.
    void ImprimirDANFECancelado(TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(TNFe* ANFe = nullptr) override;
    // ATexto as it stands (tags and all) after a reset and the logo, cut or fed, AVias copies.
    void ImprimirRelatorio(const QStringList& ATexto, int AVias = 1, bool ACortaPapel = true, bool ALogo = true);

private:
    // "Componente PosPrinter não associado" without a printer; else activates it and
    // takes its column counts.
    TZIVoPosPrinter& VerificaImpressora();
    // ANFe, or the first document of the linked component.
    TNFe& SelecionaDocumento(TNFe* ANFe);
    void ImprimeRecibo(TNFe* ANFe);
    // The layout's lines end up in the printer's buffer only when the layout is complete.
    void MontaRecibo(QStringList& L);
    void MontaCabecalho(QStringList& L);
    void MontaItens(QStringList& L);
    void MontaTotais(QStringList& L);
    void MontaQRCodeETextos(QStringList& L, const QString& QRCode);
    void MontaRodape(QStringList& L);
    void MontaEvento(QStringList& L, const TInfEventoCollectionItem& Evento);
    void Imprime(const QStringList& L);

    QString MensagensStatus(QChar Preenche);
    QString BlocoConsumidor(bool Estreito);
    QString BlocoIdentificacao(bool Estreito);
    QString BlocoQRCode(const QString& QRCode, bool Evento);
    QString URLConsulta();
    QString TextoQRCode();
    // The trimmed authorisation protocol of the document.
    QString ProtocoloDoc() const;
    // The component that answers the addresses a document lacks.
    TZIVoNFe& Componente() const;

    QPointer<TZIVoPosPrinter> FPosPrinter;
    TNFe* FpNFe = nullptr;
    // Column counts of the printer: condensed, expanded, normal and half the condensed.
    int C = 0, E = 0, N = 0, Metade = 0;
};

#pragma once

#include "ConversaoNFe.h"
#include "Currency.h"
#include "ZIVoDFeReport.h"

#include <QPointer>

class TNFe;
class TZIVoNFe;

enum TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

// The base of every DANFE report: the link to the NF-e component (both ways),
// the print operations a concrete report provides and the texts a DANFE shows.
class TZIVoDFeDANFeReport : public TZIVoDFeReport {
    Q_OBJECT
public:
    explicit TZIVoDFeDANFeReport(QObject* AOwner = nullptr);
    ~TZIVoDFeDANFeReport() override;

    TZIVoNFe* ZIVoNFe() const;
    // Raises EZIVoNFeException "ZIVoDANFE.NFE deve ser do tipo TZIVoNFe" for another
    // kind of object (the link stays as it was).
    void SetZIVoNFe(QObject* Valor);

    TpcnTipoImpressao TipoDANFE() const { return FTipoDANFE; }
    virtual void SetTipoDANFE(TpcnTipoImpressao Valor);
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = true;
    TpcnTributos ImprimeTributos = trbNormal;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeNomeFantasia = false;
    bool ImprimeEmUmaLinha = false;

    QString Protocolo;
    bool Cancelada = false;
    Currency vTribFed;
    Currency vTribEst;
    Currency vTribMun;
    QString FonteTributos;
    QString ChaveTributos;

    // Provided by the concrete reports; here they raise "<operation> não implementado em: <class>".
    virtual void ImprimirDANFE(TNFe* NFe = nullptr);
    // Sets Cancelada and prints the document.
    virtual void ImprimirDANFECancelado(TNFe* NFe = nullptr);
    virtual void ImprimirDANFEResumido(TNFe* NFe = nullptr);
    virtual void ImprimirDANFEPDF(TNFe* NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr);
    virtual void ImprimirEVENTO(TNFe* NFe = nullptr);
    virtual void ImprimirEVENTOPDF(TNFe* NFe = nullptr);
    virtual void ImprimirINUTILIZACAO(TNFe* NFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr);

    // CR LF, or " - " without QuebraLinhaEmDetalhamentos.
    virtual QString SeparadorDetalhamentos() const;
    virtual QString ManterCodigo(const QString& scEAN, const QString& scProd) const;
    virtual QString ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const;
    virtual QString ManterUnidades(const QString& sUCom, const QString& sUTrib) const;
    virtual QString ManterQuantidades(double dQCom, double dQTrib = 0) const;
    virtual QString ManterValoresUnitarios(double dVCom, double dVTrib = 0) const;
    virtual QString ManterInfAdFisco(const TNFe& ANFe) const;
    virtual QString TrataDocumento(const QString& sCNPJCPF) const;
    virtual QString ManterinfAdProd(const TNFe& aNFE, int inItem) const;
    virtual QString ManterInfCompl(const TNFe& ANFe) const;
    virtual QString ManterInfContr(const TNFe& ANFe) const;
    virtual QString ManterObsFisco(const TNFe& ANFe) const;
    virtual QString ManterProcreferenciado(const TNFe& ANFe) const;
    virtual QString ManterVprod(double dVProd, double dvDesc) const;
    virtual QString ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const;
    virtual QString ManterdvTotTrib(double dvTotTrib) const;
    QString ManterXProd(const TNFe& aNFE, int inItem) const;

protected:
    QString FormatarPathPDF(const QString& Pasta) override;
    // The class name in the messages of what is not provided.
    [[noreturn]] void NaoImplementado(const char* Operacao) const;

private:
    // Weak: cleared when the component is destroyed.
    QPointer<QObject> FZIVoNFe;
    TpcnTipoImpressao FTipoDANFE = tiRetrato;

    friend class TZIVoNFe;
};

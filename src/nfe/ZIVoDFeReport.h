#pragma once

#include "Conversao.h"

#include <QObject>
#include <QString>

// How quantities and unit prices are formatted on a printed document.
class TCasasDecimais {
public:
    TDetFormato Formato = tdetInteger;
    int qCom() const { return FqCom; }
    // Clamped into 0..4.
    void SetqCom(int Valor) { FqCom = qBound(0, Valor, 4); }
    int vUnCom() const { return FvUnCom; }
    // Clamped into 0..10.
    void SetvUnCom(int Valor) { FvUnCom = qBound(0, Valor, 10); }
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");

private:
    int FqCom = 2;
    int FvUnCom = 2;
};

// The settings every printed document report has and its two number formatters.
class TZIVoDFeReport : public QObject {
    Q_OBJECT
public:
    explicit TZIVoDFeReport(QObject* AOwner = nullptr);

    QString Impressora;
    QString NomeDocumento;
    int NumCopias() const { return FNumCopias; }
    // 0 or less is ignored.
    void SetNumCopias(int Valor);
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    // The folder of PDF files, ending with a delimiter; unset: the program folder + "pdf".
    QString PathPDF();
    void SetPathPDF(const QString& Valor);
    // The last PDF file written by a concrete report.
    const QString& ArquivoPDF() const { return FArquivoPDF; }
    bool UsaSeparadorPathPDF = false;
    QString Logo;
    // Identification of the issuing software, printed in receipt footers.
    QString Sistema;
    QString Usuario;
    QString Fax;
    QString Site;
    QString Email;
    double MargemInferior = 0.8;
    double MargemSuperior = 0.8;
    double MargemEsquerda = 0.6;
    double MargemDireita = 0.51;
    bool ExpandeLogoMarca = false;
    TCasasDecimais& CasasDecimais() { return FCasasDecimais; }
    const TCasasDecimais& CasasDecimais() const { return FCasasDecimais; }

    // A whole value without forced decimals: its plain text; else by the mask of the settings.
    virtual QString FormatarQuantidade(double dValor, bool dForcarDecimais = false) const;
    // Always by the unit-price mask.
    virtual QString FormatarValorUnitario(double dValor) const;

protected:
    // The PDF folder with the levels of the document's path (unchanged here).
    virtual QString FormatarPathPDF(const QString& Pasta);

    QString FArquivoPDF;

private:
    int FNumCopias = 1;
    QString FPathPDF;
    TCasasDecimais FCasasDecimais;
};

// The mask of n decimals: "0", or ",0." and n zeros.
QString MascaraDecimais(int Decimais);

#pragma once

#include "ZIVoPosPrinter.h"

// The standard ESC/POS command set (Epson and compatible printers).
class TZIVoEscPosEpson : public TZIVoPosPrinterClass {
public:
    explicit TZIVoEscPosEpson(TZIVoPosPrinter* AOwner);

    QByteArray ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    // One ESC ! with the whole font state and the requested change.
    QByteArray ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    void LerStatus(TZIVoPosPrinterStatus& AStatus) override;
    QString LerInfo() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoLogo() override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
    // The logo's key codes must each be within 32 and 126.
    virtual void VerificarKeyCodes();

protected:
    // The raster as 24-dot column images, one band per line.
    QByteArray ComandoImagemColunas(const QByteArray& RasterStr, int AWidth);
    // KeyCode1 as a logo number: a digit character stands for its value.
    int NumeroLogo() const;
    // ESC ! n with the font state and the change (bit 0 condensed, 3 bold, 4 double height,
    // 5 double width, 6 italic when ItalicoNoModo, 7 underline), then the inverted and
    // (without ItalicoNoModo) italic commands when they are in force.
    QByteArray ComandoModoImpressao(TZIVoPosTipoFonte TipoFonte, bool Ligar, bool ItalicoNoModo) const;
    // The status bytes of DLE EOT 1, 2 and 4.
    void LerStatusEpson(TZIVoPosPrinterStatus& AStatus);
};

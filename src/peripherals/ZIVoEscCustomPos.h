#pragma once

#include "ZIVoEscPosEpson.h"

// The command set of Custom printers: ESC/POS without page mode, italics or logo storage.
class TZIVoEscCustomPos : public TZIVoEscPosEpson {
public:
    explicit TZIVoEscCustomPos(TZIVoPosPrinter* AOwner);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    QString LerInfo() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
    // The stored logo must be KeyCode1 1 with KeyCode2 0.
    void VerificarKeyCodes() override;
};

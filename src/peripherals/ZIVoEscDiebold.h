#pragma once

#include "ZIVoEscPosEpson.h"

// The command set of Diebold printers: ESC/POS with their own bar codes, QR code and logo.
class TZIVoEscDiebold : public TZIVoEscPosEpson {
public:
    explicit TZIVoEscDiebold(TZIVoPosPrinter* AOwner);
    QByteArray ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QString LerInfo() override;
    QByteArray ComandoLogo() override;
};

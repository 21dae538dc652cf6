#pragma once

#include "ZIVoEscBematech.h"

// The command set of Elgin printers: the Bematech set with their own QR code and status.
class TZIVoEscElgin : public TZIVoEscBematech {
public:
    explicit TZIVoEscElgin(TZIVoPosPrinter* AOwner);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    void LerStatus(TZIVoPosPrinterStatus& AStatus) override;
};

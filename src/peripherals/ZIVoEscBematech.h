/*
 * Declares the Bematech variant of the printer command set: most overrides return the bytes of one
 * command, while LerStatus and LerInfo query the printer through the owner given to the
 * constructor.
 */
#pragma once

#include "ZIVoPosPrinter.h"

// The command set of Bematech printers.
class TZIVoEscBematech : public TZIVoPosPrinterClass {
public:
    explicit TZIVoEscBematech(TZIVoPosPrinter* AOwner);

    QByteArray ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    QByteArray ComandoInicializa() override;
    void LerStatus(TZIVoPosPrinterStatus& AStatus) override;
    QString LerInfo() override;
    QByteArray ComandoLogo() override;
};

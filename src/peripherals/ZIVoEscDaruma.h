#pragma once

#include "ZIVoPosPrinter.h"

// The command set of Daruma printers. On activation it reads the printer's model and
// columns and configures the printer once.
class TZIVoEscDaruma : public TZIVoPosPrinterClass {
public:
    explicit TZIVoEscDaruma(TZIVoPosPrinter* AOwner);

    QByteArray ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    QByteArray ComandoInicializa() override;
    void Configurar() override;
    void LerStatus(TZIVoPosPrinterStatus& AStatus) override;
    QString LerInfo() override;
    QByteArray ComandoLogo() override;

    // Whether the configuration command went out since activation.
    bool Configurado() const { return FConfigurado; }

private:
    // ESC C6 with the selector in its 31st parameter, the others "X" (unchanged).
    static QByteArray ComandoConfiguracao(char Seletor);
    bool FConfigurado = false;
};

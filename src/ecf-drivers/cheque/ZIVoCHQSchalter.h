#pragma once

#include "ZIVoCHQClass.h"

// Schalter cheque printers: two stop bits, fields ended by "$", no clamping; lines of
// the back are indented and end with LF, the back with a form feed.
class TZIVoCHQSchalter : public TZIVoCHQClass {
public:
    explicit TZIVoCHQSchalter(QObject* AOwner);
    // Exception "... requer" without a port name.
    void Ativar() override;
    // Bank, payee "$", city "$", date "ddmmyy", amount in 14 digits of cents.
    void ImprimirCheque() override;
    // The port reports ready within 1 s.
    bool ChequePronto() override;
    // A line with anything but blanks after ten blanks, a blank line as nothing; then LF.
    void ImprimirLinha(const QString& AString) override;
    // Each line after ten blanks (twenty from the edge), then a form feed.
    void ImprimirVerso(const QStringList& AStringList) override;
};

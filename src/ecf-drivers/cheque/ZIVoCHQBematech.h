#pragma once

#include "ZIVoCHQClass.h"

// Bematech cheque printers: escape commands, hardware flow control; the printer lays
// the cheque of the bank out itself. Printing on the back clamps with ESC "w".
class TZIVoCHQBematech : public TZIVoCHQClass {
public:
    explicit TZIVoCHQBematech(QObject* AOwner);
    // Exception "... requer" without a port name; hardware flow control set again.
    void Ativar() override;
    // ESC B1h, or ESC "w" 01h while the back is being printed.
    void TravarCheque() override;
    // ESC B0h, or ESC "w" 00h while the back is being printed.
    void DestravarCheque() override;
    // Ready within 3 s, else Exception "A impressora de Cheques Bematech não está pronta.";
    // clamp, bank, amount "000001520,75", payee, city, date "dd/mm/yy", release.
    void ImprimirCheque() override;
    // Marks the back as being printed (until the next ImprimirCheque) and prints it as the base.
    void ImprimirVerso(const QStringList& AStringList) override;

private:
    bool FImprimeVerso = false;
};

#pragma once

#include "ZIVoCHQClass.h"

// Chronos cheque printers: escape commands, no clamping around the cheque; a serial
// printer answers a NUL with its status byte.
class TZIVoCHQChronos : public TZIVoCHQClass {
public:
    explicit TZIVoCHQChronos(QObject* AOwner);
    // Exception "... requer" without a port name.
    void Ativar() override;
    // ESC B1h.
    void TravarCheque() override;
    // ESC B2h.
    void DestravarCheque() override;
    // Bank, amount "000001520,75", payee, city, date "dd/mm/yy", then ESC B0h.
    void ImprimirCheque() override;
    // True but on a serial port; there NUL goes out and the byte read within 200 ms
    // (its time-out reaches the caller) must have bit 2 (04h) clear.
    bool ChequePronto() override;

protected:
    // Sends the NUL of the readiness test.
    virtual void EnviaNulo();
};

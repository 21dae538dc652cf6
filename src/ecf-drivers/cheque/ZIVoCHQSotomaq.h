#pragma once

#include "ZIVoCHQChronos.h"

// Sotomaq cheque printers: the Chronos commands, with clamp and release (ESC B2h / ESC
// B1h) and the NUL of the readiness test sent straight through the port.
class TZIVoCHQSotomaq : public TZIVoCHQChronos {
public:
    explicit TZIVoCHQSotomaq(QObject* AOwner);
    // ESC B2h, then a 100 ms pause; send errors reach the caller.
    void TravarCheque() override;
    // ESC B1h, then a 100 ms pause; send errors reach the caller.
    void DestravarCheque() override;

protected:
    void EnviaNulo() override;
};

#pragma once

#include "ZIVoCHQClass.h"

// Elgin cheque printers: 9600 baud, 8 data bits, no parity, 2 stop bits, hardware flow
// control; nothing is printed on the back.
class TZIVoCHQElgin : public TZIVoCHQClass {
public:
    explicit TZIVoCHQElgin(QObject* AOwner);
    // Exception "... requer" without a port name; hardware flow control set.
    void Ativar() override;
    // Ready within 3 s, else Exception "A impressora de Cheques Elgin não está pronta.";
    // then bank, the city's first 20 characters "$", date "ddmmyy", payee "$", amount
    // in 14 digits of cents.
    void ImprimirCheque() override;
    void ImprimirVerso(const QStringList&) override {}

private:
    bool FImprimeVerso = false;
};

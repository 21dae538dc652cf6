#pragma once

#include "ZIVoCHQClass.h"

// Urano cheque printers: fields ended by "$", the city in 20 columns and the payee in
// 40; a serial printer answers AAh 06h 80h with its status byte.
class TZIVoCHQUrano : public TZIVoCHQClass {
public:
    explicit TZIVoCHQUrano(QObject* AOwner);
    // Exception "... requer" without a port name.
    void Ativar() override;
    // Ready within 3 s, else Exception "A impressora de Cheques Urano não está pronta.";
    // then ESC "p1$", city, payee, date "ddmmyy", bank, amount in 14 digits of cents.
    void ImprimirCheque() override;
    // True but on a serial port; there AAh 06h 80h go out straight and the printer is
    // ready unless the byte read within 200 ms (its time-out reaches the caller) is 02h.
    bool ChequePronto() override;
    // ESC "g", the line without trailing blanks, LF, "$".
    void ImprimirLinha(const QString& AString) override;
};

#pragma once

#include "ZIVoPosPrinter.h"

// The command set of Epson printers in their older P2 mode: fonts, spacing and the
// reset only.
class TZIVoEscEpsonP2 : public TZIVoPosPrinterClass {
public:
    explicit TZIVoEscEpsonP2(TZIVoPosPrinter* AOwner);
};

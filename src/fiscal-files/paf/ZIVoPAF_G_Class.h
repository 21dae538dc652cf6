#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_G.h"

// Writer of the G records (toll stations). No header, no totals, no checks.
class TPAF_G : public TZIVoPAFEscritor {
public:
    TRegistroG2List RegistroG2;

    void LimpaRegistros() override;
    // One line per G2 (474 characters, LOCALIZACAO always 250), sorted by day.
    void WriteRegistroG2();
};

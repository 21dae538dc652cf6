#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_A.h"

// Writer of the A records.
class TPAF_A : public TZIVoPAFEscritor {
public:
    TRegistroA2List RegistroA2;

    void LimpaRegistros() override;
    // One line per A2 (48 characters), sorted by day, MEIO_PGTO and TIPO_DOC; no checks.
    void WriteRegistroA2();
};

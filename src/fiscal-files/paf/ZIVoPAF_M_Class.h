#pragma once

#include "ZIVoPAFEscritorBilhetes.h"
#include "ZIVoPAF_M.h"

// Writer of the M records (passenger tickets with tax rate). No header, no totals, no checks.
class TPAF_M : public TZIVoPAFEscritorBilhetes {
public:
    TRegistroM2List RegistroM2;

    void LimpaRegistros() override;
    // One line per M2 (390 characters): as L2 but with NUM_USU (N 2), CCF and COO (N 6)
    // as fields 10 to 12 and ALIQ (N 4,2) after VL_TARIFA; sorted by CNPJ, ID_LINHA,
    // DT_VIA, NUM_FAB, CCF and COO.
    void WriteRegistroM2();
};

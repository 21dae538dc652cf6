#pragma once

#include "ZIVoPAFEscritorBilhetes.h"

// Writer of the L records (road passenger tickets). No header, no totals, no checks.
class TPAF_L : public TZIVoPAFEscritorBilhetes {
public:
    TRegistroL2List RegistroL2;

    void LimpaRegistros() override;
    // One line per L2 (392 characters; fields 10 to 13: NUM_USU (N 2), COO, GNF, GRG
    // (N 6)), sorted by CNPJ, ID_LINHA, DT_VIA, NUM_FAB, GNF, GRG and COO.
    void WriteRegistroL2();
};

#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_T.h"

// Writer of the T records (daily ticket movement).
class TPAF_T : public TZIVoPAFEscritor {
public:
    TRegistroT1 RegistroT1;
    TRegistroT2List RegistroT2;
    TRegistroT9 RegistroT9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroT9.TOT_REG}; }
    // The header layout with "T1" (94 characters), RAZAOSOCIAL never marked with '?';
    // CNPJ and IE checked.
    void WriteRegistroT1();
    // One line per T2 (147 characters), sorted by day, TP_DOCTO, SERIE and NUM_ECF; each
    // adds 1 to T9's TOT_REG; no check.
    void WriteRegistroT2();
    // The totals layout with "T9" (36 characters); no check.
    void WriteRegistroT9();
};

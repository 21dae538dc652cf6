#pragma once

#include "ZIVoPAFEscritorVWZ.h"
#include "ZIVoPAF_W.h"

// Writer of the W file, the list of DARE documents.
class TPAF_W : public TZIVoPAFEscritorVWZ {
public:
    TRegistroW1 RegistroW1;
    TRegistroW2 RegistroW2;
    TRegistroW3 RegistroW3;
    TRegistroW4List RegistroW4;
    TRegistroW9 RegistroW9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroW9.TOT_REG}; }
    // The whole file: W1 and W2 (94; upper company names without accents), W3 (72, case
    // kept), one W4 per record in list order (98: "W4", upper ORIGEMDARE without accents
    // (A 20), upper STATUSDARE (A 1), CRE (Z 9), DAV (Z 13), PREVENDA (Z 10), CCF (N 9),
    // VALORTOTALDARE (N 14,2), NUMEROFABRICACAO without punctuation (A 20)), W9 (36).
    // Each W4 adds 1 to W9's TOT_REG.
    void WriteRegistroW1();
};

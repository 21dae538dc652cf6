#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_P.h"

// Writer of the P records (product table).
class TPAF_P : public TZIVoPAFEscritor {
public:
    TRegistroP1 RegistroP1;
    TRegistroP2List RegistroP2;
    TRegistroP9 RegistroP9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroP9.TOT_REG}; }
    // The header layout with "P1" (94 characters), CNPJ and IE checked.
    void WriteRegistroP1();
    // One line per P2 (120 characters), sorted by COD_MERC_SERV; each adds 1 to P9's TOT_REG.
    void WriteRegistroP2();
    // The totals layout with "P9" (36 characters), CNPJ and IE checked.
    void WriteRegistroP9();
};

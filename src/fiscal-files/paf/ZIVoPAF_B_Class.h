#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_B.h"

// Writer of the B records (replacements of fuel pump boards).
class TPAF_B : public TZIVoPAFEscritor {
public:
    TRegistroB1 RegistroB1;
    TRegistroB2List RegistroB2;
    TRegistroB9 RegistroB9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroB9.TOT_REG}; }
    // The header layout with "B1" (94 characters), CNPJ and IE checked.
    void WriteRegistroB1();
    // One line per B2 (171 characters), sorted by DATA, BOMBA and BICO; each adds 1 to
    // B9's TOT_REG. The header's CNPJ is checked.
    void WriteRegistroB2();
    // The totals layout with "B9" (36 characters), CNPJ and IE checked.
    void WriteRegistroB9();
};

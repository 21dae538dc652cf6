#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_H.h"

// Writer of the H records (change given on card or as a donation).
class TPAF_H : public TZIVoPAFEscritor {
public:
    TRegistroH1 RegistroH1;
    TRegistroH2List RegistroH2;
    TRegistroH9 RegistroH9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroH9.TOT_REG}; }
    // The header layout with "H1" and the CNPJ's digits, then the fiscal printer (162
    // characters); CNPJ (as held) and IE checked.
    void WriteRegistroH1();
    // One line per H2 (158 characters), sorted by COO; each adds 1 to H9's TOT_REG. When
    // there are any, H1's CNPJ and the first H2's CNPJ are checked.
    void WriteRegistroH2();
    // "H9", H1's CNPJ digits, IE and IM, TOT_REG (50 characters); CNPJ (as held) and IE
    // checked.
    void WriteRegistroH9();
};

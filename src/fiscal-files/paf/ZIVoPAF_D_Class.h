#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_D.h"

// Writer of the D records (DAVs). The DAV report writes D1, D2 and D9 and saves the
// writer alone with SaveToFile.
class TPAF_D : public TZIVoPAFEscritor {
public:
    TRegistroD1 RegistroD1;
    TRegistroD2List RegistroD2;
    TRegistroD9 RegistroD9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override
    {
        return {&RegistroD9.TOT_REG, &RegistroD9.TOT_REG_D2, &RegistroD9.TOT_REG_D3};
    }
    // The header layout with "D1" (94 characters), CNPJ and IE checked.
    void WriteRegistroD1();
    // The D2 lines (218 characters) sorted by NUM_DAV read as an integer (0 when it is
    // none), then the D3 lines of every D2 in that order (196 characters, sorted by
    // NUM_ITEM), then their D4 lines (200 characters, sorted by NUM_DAV and DT_ALT).
    // D2 and D3 lines are counted into D9; D4 lines are not. The header's CNPJ is checked.
    void WriteRegistroD2();
    // "D9", the header's CNPJ and IE, TOT_REG_D2 and TOT_REG_D3 (42 characters), CNPJ
    // and IE checked.
    void WriteRegistroD9();

private:
    // Fields COD_ITEM to DEC_VL_UNIT of D3 and D4, DESC_ITEM marked when Valido is false.
    QString CamposItem(const TRegistroD_Base& R, bool Valido);
};

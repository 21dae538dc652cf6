#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_F.h"

// Writer of the F records (trip manifests). No header, no totals.
class TPAF_F : public TZIVoPAFEscritor {
public:
    TRegistroF2List RegistroF2;
    TRegistroF3List RegistroF3;
    TRegistroF4List RegistroF4;

    void LimpaRegistros() override;
    // One line per F2 (154 characters), sorted by CNPJ_EMP, COD_LOCAL (20), ID_LINHA (8)
    // and DT_PART; the first record's CNPJ_EMP and CNPJ_ORG are checked.
    void WriteRegistroF2();
    // One line per F3 (116 characters), sorted by NUM_FAB, CCF and COO (6 digits);
    // NUM_USU right-aligned in 2 with blanks ('?' when the record is not valid).
    void WriteRegistroF3();
    // One line per F4 (8 characters), sorted by COD_TSER; COD_TSER right-aligned in 2
    // with blanks ('?' when the record is not valid).
    void WriteRegistroF4();

private:
    // Valor right-aligned in 2, filled with blanks, or with '?' when not Valido.
    QString Marcado(const QString& Valor, bool Valido);
};

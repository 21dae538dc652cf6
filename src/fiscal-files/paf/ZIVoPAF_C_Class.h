#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_C.h"

// Writer of the C records (fuelings).
class TPAF_C : public TZIVoPAFEscritor {
public:
    TRegistroC1 RegistroC1;
    TRegistroC2List RegistroC2;
    TRegistroC9 RegistroC9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroC9.TOT_REG}; }
    // The header layout with "C1" (94 characters), CNPJ and IE checked.
    void WriteRegistroC1();
    // One line per C2 (173 characters), sorted by BOMBA, BICO and ENCERRANTE_INICIAL;
    // each adds 1 to C9's TOT_REG. The header's CNPJ is checked. The fiscal document's
    // NRO_SERIE_ECF, DATA and HORA are written only for a status that is part of
    // "|EMITIDOCFN|EMITIDOCFM|EMITIDOCFA|EMITIDOCFC|" (so "EMITIDO" counts, "" does not);
    // otherwise blanks, "00000000" and "000000".
    void WriteRegistroC2();
    // The totals layout with "C9" (36 characters), CNPJ and IE checked.
    void WriteRegistroC9();
};

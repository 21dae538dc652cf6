#pragma once

#include "ZIVoPAFEscritorVWZ.h"
#include "ZIVoPAF_V.h"

// Writer of the V file, the list of fiscal printers.
class TPAF_V : public TZIVoPAFEscritorVWZ {
public:
    TRegistroV1 RegistroV1;
    TRegistroV2 RegistroV2;
    TRegistroV3 RegistroV3;
    TRegistroV4List RegistroV4;
    TRegistroV9 RegistroV9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroV9.TOT_REG}; }
    // The whole file: V1 and V2 (94; company names without accents, case kept), V3 (72,
    // case kept), one V4 per record in list order (63: "V4", NUMUMEROFABRICACAO (Z 20),
    // MFADICIONAL (Z 1), MARCAECF (Z 20), MODELOECF (Z 20), all but MFADICIONAL without
    // punctuation), V9 (36). Each V4 adds 1 to V9's TOT_REG.
    void WriteRegistroV1();
};

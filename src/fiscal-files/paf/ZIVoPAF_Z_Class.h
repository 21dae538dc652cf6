#pragma once

#include "ZIVoPAFEscritorVWZ.h"
#include "ZIVoPAF_Z.h"

// Writer of the Z file, the sales identified by the buyer's CPF or CNPJ.
class TPAF_Z : public TZIVoPAFEscritorVWZ {
public:
    TRegistroZ1 RegistroZ1;
    TRegistroZ2 RegistroZ2;
    TRegistroZ3 RegistroZ3;
    TRegistroZ4List RegistroZ4;
    TRegistroZ9 RegistroZ9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroZ9.TOT_REG}; }
    // The whole file: Z1 and Z2 (94; upper company names without accents), Z3 (72,
    // upper), one Z4 per record in list order (60: "Z4", CPF_CNPJ without punctuation
    // (Z 14), VL_TOTAL (N 14,2), DATA_INI and DATA_FIM (D8), then the date (D8) and time
    // (T6) taken once when the Z4 lines begin), Z9 (36). Each Z4 adds 1 to Z9's TOT_REG
    // and reports a CPF_CNPJ that ValidarCNPJouCPF refuses.
    void WriteRegistroZ1();
};

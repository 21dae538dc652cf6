#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_E.h"

// Writer of the E records (stock).
class TPAF_E : public TZIVoPAFEscritor {
public:
    TRegistroE1 RegistroE1;
    TRegistroE2List RegistroE2;
    TRegistroE3 RegistroE3;
    TRegistroE9 RegistroE9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroE9.TOT_REG}; }
    // The header layout with "E1" followed by the printer and DT_EST (176 characters),
    // CNPJ and IE checked.
    void WriteRegistroE1();
    // One line per E2 (111 characters), sorted by COD_MERC; each adds 1 to E9's TOT_REG.
    void WriteRegistroE2();
    // The one E3 line (84 characters; 70 without its date); no checks.
    void WriteRegistroE3();
    // The totals layout with "E9" (36 characters), CNPJ and IE checked.
    void WriteRegistroE9();

private:
    // NUM_FAB A 20, MF_ADICIONAL A 1, TIPO_ECF A 7, MARCA_ECF A 20, MODELO_ECF A 20 ?, DT_EST DT14.
    QString CamposECF(const TECFEstoque& R);
};

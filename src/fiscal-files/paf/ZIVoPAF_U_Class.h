#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_U.h"

// Writer of the U record.
class TPAF_U : public TZIVoPAFEscritor {
public:
    TRegistroU1 RegistroU1;

    void LimpaRegistros() override;
    // The header layout with "U1" (94 characters); only the CNPJ is checked.
    void WriteRegistroU1();
};

#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_S.h"

// Writer of the S records (open tables and accounts).
class TPAF_S : public TZIVoPAFEscritor {
public:
    TRegistroS2List RegistroS2;

    void LimpaRegistros() override;
    // The S2 lines (85 characters) sorted by DT_ABER, then the S3 lines (177 characters)
    // of every S2 in that order, each list as it stands. No checks, no totals.
    void WriteRegistroS2();
};

#pragma once

#include "NfeConfiguracaoVO.h"

#include <optional>

// NFE_CONFIGURACAO on FDataModule->ConexaoBalcao().
class TNfeConfiguracaoController {
public:
    // The first row of NFE_CONFIGURACAO (lowest ID); nothing when the table has no
    // row or the read fails (the failure is logged without the row's values).
    static std::optional<TNfeConfiguracaoVO> PegaConfiguracao();
};

#pragma once

// What the source files of the driver base share and nobody else needs.

#include "ZIVoECF.h"

// Runs an operation through the component this driver works for, so that its checks and
// events apply; a driver that is not its component's current one runs it itself.
#define PELO_COMPONENTE(Chamada)                    \
    ([&]() {                                        \
        if (TZIVoECF* c_ = ComponenteAtual())       \
            return c_->Chamada;                     \
        return Chamada;                             \
    }())

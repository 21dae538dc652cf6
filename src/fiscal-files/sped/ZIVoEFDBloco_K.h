#pragma once

#include "ZIVoSped.h"

// Records of block K of the SPED Fiscal file.

// K001: opens block K.
class TRegistroK001 : public TOpenBlocos {};

// K990: closes block K with its line count.
class TRegistroK990 {
public:
    int QTD_LIN_K = 0;
};

#pragma once

#include "ZIVoSped.h"

// Records of block 1 of the SPED Fiscal file.

// 1001: opens block 1.
class TRegistro1001 : public TOpenBlocos {};

// 1990: closes block 1 with its line count.
class TRegistro1990 {
public:
    int QTD_LIN_1 = 0;
};

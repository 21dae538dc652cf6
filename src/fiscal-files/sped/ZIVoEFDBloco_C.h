#pragma once

#include "ZIVoSped.h"

// Records of block C of the SPED Fiscal file.

// C001: opens block C.
class TRegistroC001 : public TOpenBlocos {};

// C990: closes block C with its line count.
class TRegistroC990 {
public:
    int QTD_LIN_C = 0;
};

#pragma once

#include "ZIVoSped.h"

// Records of block G of the SPED Fiscal file.

// G001: opens block G.
class TRegistroG001 : public TOpenBlocos {};

// G990: closes block G with its line count.
class TRegistroG990 {
public:
    int QTD_LIN_G = 0;
};

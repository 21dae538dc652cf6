#pragma once

#include "ZIVoSped.h"

// Records of block B of the SPED Fiscal file.

// B001: opens block B.
class TRegistroB001 : public TOpenBlocos {};

// B990: closes block B with its line count.
class TRegistroB990 {
public:
    int QTD_LIN_B = 0;
};

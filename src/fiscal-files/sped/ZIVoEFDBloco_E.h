#pragma once

#include "ZIVoSped.h"

// Records of block E of the SPED Fiscal file.

// E001: opens block E.
class TRegistroE001 : public TOpenBlocos {};

// E990: closes block E with its line count.
class TRegistroE990 {
public:
    int QTD_LIN_E = 0;
};

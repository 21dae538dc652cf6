#pragma once

#include "ZIVoSped.h"

// Records of block D of the SPED Fiscal file.

// D001: opens block D.
class TRegistroD001 : public TOpenBlocos {};

// D990: closes block D with its line count.
class TRegistroD990 {
public:
    int QTD_LIN_D = 0;
};

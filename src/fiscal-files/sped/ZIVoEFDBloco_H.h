#pragma once

#include "ZIVoSped.h"

// Records of block H of the SPED Fiscal file.

// H001: opens block H.
class TRegistroH001 : public TOpenBlocos {};

// H990: closes block H with its line count.
class TRegistroH990 {
public:
    int QTD_LIN_H = 0;
};

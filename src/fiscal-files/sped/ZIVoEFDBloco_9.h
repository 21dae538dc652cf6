#pragma once

#include "ZIVoSped.h"

// Records of block 9 of the SPED Fiscal file: the count of every record type and the
// line totals, gathered by the component while it writes the other blocks.

// 9001: opens block 9, always with data.
class TRegistro9001 : public TOpenBlocos {
public:
    TRegistro9001() : TOpenBlocos(imComDados) {}
};

// 9900: how many records of the code REG_BLC the file holds.
class TRegistro9900 {
public:
    QString REG_BLC;
    int QTD_REG_BLC = 0;
};
using TRegistro9900List = TRegistrosSPED<TRegistro9900>;

// 9990: lines of block 9.
class TRegistro9990 {
public:
    int QTD_LIN_9 = 0;
};

// 9999: lines of the file.
class TRegistro9999 {
public:
    int QTD_LIN = 0;
};

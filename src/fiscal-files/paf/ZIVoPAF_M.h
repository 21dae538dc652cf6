#pragma once

#include "ZIVoPAF_L.h"

// M2: a passenger ticket with its tax rate, numbered by CCF and COO.
class TRegistroM2 : public TRegistroBilhete {
public:
    int CCF = 0;
    int COO = 0;
    Currency ALIQ;
};

using TRegistroM2List = TRegistrosPAF<TRegistroM2>;

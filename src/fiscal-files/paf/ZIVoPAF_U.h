#pragma once

#include "ZIVoPAFRegistros.h"

// U1: the user of the PAF-ECF, the establishment that opens the registers file.
class TRegistroU1 : public TRegistroX1 {};

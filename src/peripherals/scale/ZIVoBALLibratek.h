#pragma once

#include "ZIVoBALClass.h"

// Libratek: sends by itself; read until a weight comes or the time is up. "ST" replies carry a
// weight at PosIni/PosFim (7 and 9 by default), "OL" an overload, "US" an unstable weight.
class TZIVoBALLibratek : public TZIVoBALClass {
public:
    explicit TZIVoBALLibratek(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    void LeSerial(int MillisecTimeOut) override;
};

#pragma once

#include "ZIVoBALClass.h"

// Toledo 2180: five lines per reading, stable when the last three agree.
class TZIVoBALToledo2180 : public TZIVoBALClass {
public:
    explicit TZIVoBALToledo2180(QObject* AOwner);
    void LeSerial(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

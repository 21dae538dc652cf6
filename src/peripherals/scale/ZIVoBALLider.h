#pragma once

#include "ZIVoBALClass.h"

// Lider: sends by itself; reads until the reply is not unstable, the weight between SOH and "E" STX.
class TZIVoBALLider : public TZIVoBALClass {
public:
    explicit TZIVoBALLider(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    void LeSerial(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

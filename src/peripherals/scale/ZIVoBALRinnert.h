#pragma once

#include "ZIVoBALClass.h"

// Rinnert: asks with ENQ and polls while unstable; the field is the seven characters after "+", in kg.
class TZIVoBALRinnert : public TZIVoBALClass {
public:
    explicit TZIVoBALRinnert(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

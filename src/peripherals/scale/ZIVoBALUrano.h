#pragma once

#include "ZIVoBALClass.h"

// Urano: asks with ENQ and polls while unstable; the field runs from the ":" to the "g".
class TZIVoBALUrano : public TZIVoBALClass {
public:
    explicit TZIVoBALUrano(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

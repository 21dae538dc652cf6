#pragma once

#include "ZIVoBALClass.h"

// AFTS: the field at positions 2 to 8, sent last digit first.
class TZIVoBALAFTS : public TZIVoBALClass {
public:
    explicit TZIVoBALAFTS(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

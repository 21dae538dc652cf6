#pragma once

#include "ZIVoBALClass.h"

// Micheletti: the field at positions 4 to 10, no status codes.
class TZIVoBALMicheletti : public TZIVoBALClass {
public:
    explicit TZIVoBALMicheletti(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

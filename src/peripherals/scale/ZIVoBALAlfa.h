#pragma once

#include "ZIVoBALClass.h"

// Alfa: the field at positions 5 to 10 in hundredths; the status from the reply's first character.
class TZIVoBALAlfa : public TZIVoBALClass {
public:
    explicit TZIVoBALAlfa(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

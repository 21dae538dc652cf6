#pragma once

#include "ZIVoBALClass.h"

// Digitron: the field between STX and ETX in hundredths.
class TZIVoBALDigitron : public TZIVoBALClass {
public:
    explicit TZIVoBALDigitron(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

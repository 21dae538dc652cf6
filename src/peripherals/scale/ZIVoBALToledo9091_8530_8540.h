#pragma once

#include "ZIVoBALClass.h"

// Toledo 9091, 8530 and 8540: six digits of grams from position 4 (5 when the fourth is a blank).
class TZIVoBALToledo9091_8530_8540 : public TZIVoBALClass {
public:
    explicit TZIVoBALToledo9091_8530_8540(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

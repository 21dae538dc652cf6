#pragma once

#include "ZIVoBALClass.h"

// LucasTec: four lines per reading with the values before "kg L", "kg T" and "kg B".
class TZIVoBALLucasTec : public TZIVoBALClass {
public:
    explicit TZIVoBALLucasTec(QObject* AOwner);
    void LeSerial(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

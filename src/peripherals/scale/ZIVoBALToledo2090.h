#pragma once

#include "ZIVoBALClass.h"

// Toledo 2090: ENQ without clearing the input; the weight is on the reply's second line.
class TZIVoBALToledo2090 : public TZIVoBALClass {
public:
    explicit TZIVoBALToledo2090(QObject* AOwner);
    void SolicitarPeso() override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

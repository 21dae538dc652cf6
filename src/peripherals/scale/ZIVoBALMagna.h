#pragma once

#include "ZIVoBALClass.h"

// Magna: asks with "P"; the field is on the first line, from its first blank to the "k".
class TZIVoBALMagna : public TZIVoBALClass {
public:
    explicit TZIVoBALMagna(QObject* AOwner);
    void SolicitarPeso() override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

#pragma once

#include "ZIVoBALClass.h"

// Magellan: asks with "W"; a long reply whose flag is set switches to hundredths for good.
class TZIVoBALMagellan : public TZIVoBALClass {
public:
    explicit TZIVoBALMagellan(QObject* AOwner);
    void SolicitarPeso() override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
    // Divisor of a field without a decimal separator: 1000, or 100 once a reply carried the flag.
    int Decimais() const { return fpDecimais; }

protected:
    int fpDecimais = 1000;
};

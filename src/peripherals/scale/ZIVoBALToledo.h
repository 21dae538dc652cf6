#pragma once

#include "ZIVoBALClass.h"

// Toledo: one request, one read; the reply's framing tells its protocol (A, B, C or Eth), and
// the flag of a protocol A reply switches the field to hundredths for good.
class TZIVoBALToledo : public TZIVoBALClass {
public:
    explicit TZIVoBALToledo(QObject* AOwner);
    void LeSerial(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
    // The protocol of the last reply ("Não Definido" before the first).
    QString Protocolo() const { return fpProtocolo; }
    // Divisor of a field without a decimal separator: 1000, or 100 once a reply carried the flag.
    int Decimais() const { return fpDecimais; }

protected:
    QString fpProtocolo;
    int fpDecimais = 1000;
};

#pragma once

#include "ZIVoBALClass.h"

// Filizola: asks with ENQ and polls while unstable; the field lies between STX and ETX (or CR).
class TZIVoBALFilizola : public TZIVoBALClass {
public:
    explicit TZIVoBALFilizola(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

#pragma once

#include "ZIVoBALClass.h"

// Urano POP: one request, 600 ms, one read; the field follows "PESO L:" or comes before "kg".
class TZIVoBALUranoPOP : public TZIVoBALClass {
public:
    explicit TZIVoBALUranoPOP(QObject* AOwner);
    double LePeso(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

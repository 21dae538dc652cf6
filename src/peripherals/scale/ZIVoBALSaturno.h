#pragma once

#include "ZIVoBALClass.h"

// Saturno: the field before "E" or "O", its digits sent as the bytes B0h to B9h.
class TZIVoBALSaturno : public TZIVoBALClass {
public:
    explicit TZIVoBALSaturno(QObject* AOwner);
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};

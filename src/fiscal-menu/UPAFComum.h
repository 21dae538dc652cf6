#pragma once

#include <QString>

class TZIVoECF;

// Helpers the UPAF units share.
namespace UPAF::Comum {

// The data module's fiscal printer component; raises Exception without a data module.
TZIVoECF& ECF();
// A printer counter or an id text as an integer; raises EConvertError when it is none.
int Inteiro(const QString& Texto);

}  // namespace UPAF::Comum

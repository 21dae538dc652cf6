#pragma once

#include "SintegraVO.h"

#include <QList>
#include <QString>

class TZIVoECF;

// Helpers the UPAF units share.
namespace UPAF::Comum {

// The data module's fiscal printer component; raises Exception without a data module.
TZIVoECF& ECF();
// A printer counter or an id text as an integer; raises EConvertError when it is none.
int Inteiro(const QString& Texto);

// The Sintegra day (60M) of the Z the printer is about to make, with its totals (60A,
// their Id60M not set), as GravaSintegraReducaoZ reads them; printer errors raise.
TSintegra60MVO LeDiaSintegraReducaoZ(int IdImpressora, QList<TSintegra60AVO>& Totais);
// Stores a day and its totals in one transaction (their ids set).
void GravaDiaSintegra(TSintegra60MVO& Dia, QList<TSintegra60AVO>& Totais);

}  // namespace UPAF::Comum

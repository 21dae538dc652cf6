#pragma once

#include "RegistroRController.h"
#include "SintegraVO.h"

#include <QList>
#include <QString>

class TZIVoECF;
class TZIVoECFDadosRZ;

// Helpers the UPAF units share.
namespace UPAF::Comum {

// The data module's fiscal printer component; raises Exception without a data module.
TZIVoECF& ECF();
// A printer counter or an id text as an integer; raises EConvertError when it is none.
int Inteiro(const QString& Texto);

// The Sintegra day (60M) of the Z the printer is about to make, with its totals (60A,
// their Id60M not set), as GravaSintegraReducaoZ reads them; printer errors raise.
TSintegra60MVO LeDiaSintegraReducaoZ(int IdImpressora, QList<TSintegra60AVO>& Totais);
// The Sintegra day (model "2D") of a Z the printer made, from its record (its Z data),
// with its totals (60A, their Id60M not set).
TSintegra60MVO DiaSintegraDoRegistro(const TZIVoECFDadosRZ& Z, QList<TSintegra60AVO>& Totais);
// The ids of the movement a Z closes into R02 (operator, till, printer): the open
// movement's, else the resumed one's, else the terminal's last movement's.
void IdsDaReducao(TR02VO& R02);
// The R03 rows of a Z's data for R02 (its CRZ and operator): the rates with a total,
// then the thirteen fixed totalisers.
QList<TR03VO> R03DaReducao(const TZIVoECFDadosRZ& Z, const TR02VO& R02);
// Stores a day and its totals in one transaction (their ids set).
void GravaDiaSintegra(TSintegra60MVO& Dia, QList<TSintegra60AVO>& Totais);

}  // namespace UPAF::Comum

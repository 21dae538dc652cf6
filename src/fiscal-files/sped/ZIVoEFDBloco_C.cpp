/*
 * Searches the C400 list by ECF_FAB, counting index 0 as found.
 */
#include "ZIVoEFDBloco_C.h"

bool TRegistroC400List::LocalizaRegistro(const QString& pECF_FAB) const
{
    return Localiza([&](const TRegistroC400& R) { return R.ECF_FAB == pECF_FAB; }) >= 0;
}

#include "DriversECF.h"

#include "ZIVoECF.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFMecaf.h"
#include "ZIVoECFModelos.h"

void RegistraDriversECF()
{
    RegistraDriverECF(ecfBematech, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFBematech(Dono); });
    RegistraDriverECF(ecfMecaf, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFMecaf(Dono); });
}

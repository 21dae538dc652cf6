#include "DriversECF.h"

#include "ZIVoECF.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFModelos.h"
#include "ZIVoECFSweda.h"

void RegistraDriversECF()
{
    RegistraDriverECF(ecfBematech, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFBematech(Dono); });
    RegistraDriverECF(ecfSweda, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFSweda(Dono); });
}

#include "DriversECF.h"

#include "ZIVoECF.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFModelos.h"

void RegistraDriversECF()
{
    RegistraDriverECF(ecfBematech, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFBematech(Dono); });
    RegistraDriverECF(ecfDaruma, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFDaruma(Dono); });
}

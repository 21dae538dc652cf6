/*
 * Fills the printer component's driver registry, pairing each model key with a lambda that builds
 * the driver class for it. The function only hands the lambdas over and constructs no driver
 * itself. Whoever runs a lambda receives a plain pointer to a new object, built with the component
 * passed in as its owner argument. A new printer family needs its header included above and one
 * more line in the function.
 */
#include "DriversECF.h"

#include "ZIVoECF.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFEpson.h"
#include "ZIVoECFEscECF.h"
#include "ZIVoECFDataRegis.h"
#include "ZIVoECFFiscNET.h"
#include "ZIVoECFICash.h"
#include "ZIVoECFMecaf.h"
#include "ZIVoECFModelos.h"
#include "ZIVoECFNCR.h"
#include "ZIVoECFNaoFiscal.h"
#include "ZIVoECFQuattro.h"
#include "ZIVoECFSchalter.h"
#include "ZIVoECFSweda.h"
#include "ZIVoECFSwedaSTX.h"
#include "ZIVoECFUrano.h"
#include "ZIVoECFYanco.h"

// The explicit return type gives all the lambdas one signature, although each creates a different
// class, so the registry can hold them alike. The compiler therefore cannot notice a key paired
// with the wrong class.
void RegistraDriversECF()
{
    RegistraDriverECF(ecfBematech, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFBematech(Dono); });
    RegistraDriverECF(ecfDaruma, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFDaruma(Dono); });
    RegistraDriverECF(ecfMecaf, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFMecaf(Dono); });
    RegistraDriverECF(ecfSchalter, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFSchalter(Dono); });
    RegistraDriverECF(ecfNCR, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFNCR(Dono); });
    RegistraDriverECF(ecfQuattro, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFQuattro(Dono); });
    // Sweda has two keys with separate classes; the key chosen decides which one is built.
    RegistraDriverECF(ecfSweda, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFSweda(Dono); });
    RegistraDriverECF(ecfSwedaSTX, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFSwedaSTX(Dono); });
    RegistraDriverECF(ecfUrano, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFUrano(Dono); });
    RegistraDriverECF(ecfYanco, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFYanco(Dono); });
    RegistraDriverECF(ecfEpson, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFEpson(Dono); });
    RegistraDriverECF(ecfDataRegis, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFDataRegis(Dono); });
    RegistraDriverECF(ecfFiscNET, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFFiscNET(Dono); });
    RegistraDriverECF(ecfNaoFiscal, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFNaoFiscal(Dono); });
    RegistraDriverECF(ecfEscECF, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFEscECF(Dono); });
    RegistraDriverECF(ecfICash, [](TZIVoECF* Dono) -> TZIVoECFClass* { return new TZIVoECFICash(Dono); });
}

// The client of each payment manager, as the component creates it.
#include "ZIVoTEFD.h"
#include "ZIVoTEFDBanese.h"
#include "ZIVoTEFDCliDTEF.h"
#include "ZIVoTEFDCliSiTef.h"
#include "ZIVoTEFDGerenciadores.h"
#include "ZIVoTEFDTicketCar.h"
#include "ZIVoTEFDVeSPague.h"

// Each call builds a new client and hands it over as a raw pointer; nothing is cached, so two
// calls with the same kind give two objects.
TZIVoTEFDClass* CriaClienteTEF(TZIVoTEFDTipo Tipo, TZIVoTEFD* AOwner)
{
    switch (Tipo) {
    case gpTefDial: return new TZIVoTEFDDial(AOwner);
    case gpTefDisc: return new TZIVoTEFDDisc(AOwner);
    case gpHiperTef: return new TZIVoTEFDHiper(AOwner);
    case gpCliSiTef: return new TZIVoTEFDCliSiTef(AOwner);
    case gpTefGpu: return new TZIVoTEFDGpu(AOwner);
    case gpVeSPague: return new TZIVoTEFDVeSPague(AOwner);
    case gpBanese: return new TZIVoTEFDBanese(AOwner);
    case gpTefAuttar: return new TZIVoTEFDAuttar(AOwner);
    case gpGoodCard: return new TZIVoTEFDGoodCard(AOwner);
    case gpFoxWin: return new TZIVoTEFDFoxWin(AOwner);
    case gpCliDTEF: return new TZIVoTEFDCliDTEF(AOwner);
    case gpPetrocard: return new TZIVoTEFDPetroCard(AOwner);
    case gpCrediShop: return new TZIVoTEFDCrediShop(AOwner);
    case gpTicketCar: return new TZIVoTEFDTicketCar(AOwner);
    case gpConvCard: return new TZIVoTEFDConvCard(AOwner);
    // The switch has no default, which lets the compiler warn about a kind added to the enum
    // without a client here. gpNenhum and values outside the enum end in nullptr, so the caller
    // has to test the result.
    case gpNenhum: break;
    }
    return nullptr;
}

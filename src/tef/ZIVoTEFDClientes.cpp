// The client of each payment manager, as the component creates it.
#include "ZIVoTEFD.h"
#include "ZIVoTEFDCliSiTef.h"
#include "ZIVoTEFDGerenciadores.h"
#include "ZIVoTEFDVeSPague.h"

namespace {

// A client of a manager with an exchange of its own, not built yet: only its kind and name.
template <class Base>
class TZIVoTEFDClienteSimples : public Base {
public:
    TZIVoTEFDClienteSimples(TZIVoTEFD* AOwner, TZIVoTEFDTipo ATipo, const QString& AName)
        : Base(AOwner)
    {
        this->SetTipo(ATipo);
        this->SetName(AName);
        this->Resp().SetTipoGP(ATipo);
    }
};

}  // namespace

TZIVoTEFDClass* CriaClienteTEF(TZIVoTEFDTipo Tipo, TZIVoTEFD* AOwner)
{
    switch (Tipo) {
    case gpTefDial: return new TZIVoTEFDDial(AOwner);
    case gpTefDisc: return new TZIVoTEFDDisc(AOwner);
    case gpHiperTef: return new TZIVoTEFDHiper(AOwner);
    case gpCliSiTef: return new TZIVoTEFDCliSiTef(AOwner);
    case gpTefGpu: return new TZIVoTEFDGpu(AOwner);
    case gpVeSPague: return new TZIVoTEFDVeSPague(AOwner);
    case gpBanese: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("Banese"));
    case gpTefAuttar: return new TZIVoTEFDAuttar(AOwner);
    case gpGoodCard: return new TZIVoTEFDGoodCard(AOwner);
    case gpFoxWin: return new TZIVoTEFDFoxWin(AOwner);
    case gpCliDTEF: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("CliDTEF"));
    case gpPetrocard: return new TZIVoTEFDPetroCard(AOwner);
    case gpCrediShop: return new TZIVoTEFDCrediShop(AOwner);
    case gpTicketCar: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("TicketCar"));
    case gpConvCard: return new TZIVoTEFDConvCard(AOwner);
    case gpNenhum: break;
    }
    return nullptr;
}

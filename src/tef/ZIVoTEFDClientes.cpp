// The client of each payment manager, as the component creates it.
#include "ZIVoTEFD.h"

namespace {

// A client whose manager's exchange is not configured yet: only its kind and name.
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
    case gpTefDial: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("TEF_DIAL"));
    case gpTefDisc: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("TEF_Disc"));
    case gpHiperTef: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("HiperTEF"));
    case gpCliSiTef: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("CliSiTef"));
    case gpTefGpu: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("TEF_GPU"));
    case gpVeSPague: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("VeSPague"));
    case gpBanese: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("Banese"));
    case gpTefAuttar: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("TEFAuttar"));
    case gpGoodCard: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("GoodCard"));
    case gpFoxWin: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("FwTEF"));
    case gpCliDTEF: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("CliDTEF"));
    case gpPetrocard: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("PetroCard"));
    case gpCrediShop: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("CrediShop"));
    case gpTicketCar: return new TZIVoTEFDClienteSimples<TZIVoTEFDClass>(AOwner, Tipo, QStringLiteral("TicketCar"));
    case gpConvCard: return new TZIVoTEFDClienteSimples<TZIVoTEFDClassTXT>(AOwner, Tipo, QStringLiteral("ConvCard"));
    case gpNenhum: break;
    }
    return nullptr;
}

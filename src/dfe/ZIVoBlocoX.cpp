#include "ZIVoBlocoX.h"

#include "BlocoXWebServices.h"

TZIVoBlocoX::TZIVoBlocoX(QObject* AOwner) : TZIVoDFe(AOwner)
{
    RecriarConfiguracoes();
    FEstoque = std::make_unique<TZIVoBlocoX_Estoque>(this);
    FReducoesZ = std::make_unique<TZIVoBlocoX_ReducaoZ>(this);
    FWebServices = std::make_unique<TZIVoBlocoX_WebServices>(this);
}

TZIVoBlocoX::~TZIVoBlocoX()
{
    FEstoque.reset();
    FReducoesZ.reset();
    FWebServices.reset();
}

std::unique_ptr<TConfiguracoes> TZIVoBlocoX::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoesBlocoX>(this);
}

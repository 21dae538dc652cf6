#include "ZIVoBlocoX.h"

TZIVoBlocoX::TZIVoBlocoX(QObject* AOwner) : TZIVoDFe(AOwner)
{
    RecriarConfiguracoes();
    FEstoque = std::make_unique<TZIVoBlocoX_Estoque>(this);
    FReducoesZ = std::make_unique<TZIVoBlocoX_ReducaoZ>(this);
}

TZIVoBlocoX::~TZIVoBlocoX()
{
    FEstoque.reset();
    FReducoesZ.reset();
}

std::unique_ptr<TConfiguracoes> TZIVoBlocoX::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoesBlocoX>(this);
}

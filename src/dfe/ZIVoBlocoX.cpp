/*
 * The Bloco X component is assembled here on top of TZIVoDFe, with a configuration of its own that
 * takes its addresses and namespace from the shop's current settings.
 */
#include "ZIVoBlocoX.h"

#include "BlocoXWebServices.h"
#include "ParametrosDFe.h"

TConfiguracoesBlocoX::TConfiguracoesBlocoX(TZIVoDFe* AOwner) : TConfiguracoes(AOwner) { LerParametrosLoja(); }

void TConfiguracoesBlocoX::LerParametrosLoja()
{
    const ParametrosDFe::TParametrosDFe Loja = ParametrosDFe::Atuais();
    URLProducao = Loja.BlocoXURLProducao;
    URLHomologacao = Loja.BlocoXURLHomologacao;
    NameSpaceServico = Loja.BlocoXNameSpace;
}

TZIVoBlocoX::TZIVoBlocoX(QObject* AOwner) : TZIVoDFe(AOwner)
{
    // While the base constructor ran, the virtual CreateConfiguracoes still meant the base's
    // version. Calling again here replaces that object with a TConfiguracoesBlocoX, which
    // Configuracoes() relies on for its static_cast.
    RecriarConfiguracoes();
    FEstoque = std::make_unique<TZIVoBlocoX_Estoque>(this);
    FReducoesZ = std::make_unique<TZIVoBlocoX_ReducaoZ>(this);
    FWebServices = std::make_unique<TZIVoBlocoX_WebServices>(this);
}

TZIVoBlocoX::~TZIVoBlocoX()
{
    // The parts were built with a pointer to this component, so they are released before the base
    // is destroyed.
    FEstoque.reset();
    FReducoesZ.reset();
    FWebServices.reset();
}

std::unique_ptr<TConfiguracoes> TZIVoBlocoX::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoesBlocoX>(this);
}

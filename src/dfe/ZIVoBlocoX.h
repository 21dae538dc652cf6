#pragma once

#include "BlocoX.h"
#include "ZIVoDFe.h"

// The configuration of the Bloco X component: the base's, with the layout version
// (not read from nor written to the INI, not copied by Assign).
class TConfiguracoesBlocoX : public TConfiguracoes {
public:
    // The addresses and the namespace start as the shop's settings (ParametrosDFe).
    explicit TConfiguracoesBlocoX(TZIVoDFe* AOwner);
    // Takes the addresses and the namespace of the shop's settings.
    void LerParametrosLoja();
    TVersaoER VersaoER = erv0204;
    // The state's reception service ("https://host/wsDfeSiv/Recepcao.asmx") in production and
    // in homologation, and its namespace (ending in "/"). Empty: not configured (the calls
    // stop with "Bloco X não configurado: ...").
    QString URLProducao;
    QString URLHomologacao;
    QString NameSpaceServico;
};

class TZIVoBlocoX_WebServices;

// The Bloco X component: the identification of the establishment, the PAF-ECF
// program and the fiscal printer, and the Z-reduction and stock files.
class TZIVoBlocoX : public TZIVoDFe {
public:
    explicit TZIVoBlocoX(QObject* AOwner = nullptr);
    ~TZIVoBlocoX() override;

    TZIVoBlocoX_Estabelecimento& Estabelecimento() { return FEstabelecimento; }
    TZIVoBlocoX_PafECF& PafECF() { return FPafECF; }
    TZIVoBlocoX_ECF& ECF() { return FECF; }
    TConfiguracoesBlocoX& Configuracoes() const
    {
        return static_cast<TConfiguracoesBlocoX&>(TZIVoDFe::Configuracoes());
    }
    TZIVoBlocoX_Estoque& Estoque() const { return *FEstoque; }
    TZIVoBlocoX_ReducaoZ& ReducoesZ() const { return *FReducoesZ; }
    TZIVoBlocoX_WebServices& WebServices() const { return *FWebServices; }

protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguracoes() override;

private:
    std::unique_ptr<TZIVoBlocoX_Estoque> FEstoque;
    std::unique_ptr<TZIVoBlocoX_ReducaoZ> FReducoesZ;
    TZIVoBlocoX_PafECF FPafECF;
    TZIVoBlocoX_Estabelecimento FEstabelecimento;
    TZIVoBlocoX_ECF FECF;
    std::unique_ptr<TZIVoBlocoX_WebServices> FWebServices;
};

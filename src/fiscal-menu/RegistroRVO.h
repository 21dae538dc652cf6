#pragma once

#include "Currency.h"

#include <QString>

// The PAF-ECF register rows. Dates of R02 and R06 are "yyyy-mm-dd" texts and times
// "hh:mm:ss"; the coupon date of R04 is "dd/mm/yyyy".

// R01: the software house, the program and its technical report (maintained outside
// the program). RAMOEMP is SH_RAMO.
struct TR01VO {
    int Id = 0;
    QString SerieEcf;
    QString CnpjEmpresa;
    QString CnpjSh;
    QString InscricaoEstadualSh;
    QString InscricaoMunicipalSh;
    QString DenominacaoSh;
    QString NomePafEcf;
    QString VersaoPafEcf;
    QString Md5PafEcf;
    QString DataInicial;
    QString DataFinal;
    QString VersaoEr;
    QString NumeroLaudoPaf;
    QString DataLaudoPaf;  // DATA_LAUDO_PAF, "dd/mm/yyyy"; empty when none
    QString RazaoSocialSh;
    QString EnderecoSh;
    QString NumeroSh;
    QString ComplementoSh;
    QString BairroSh;
    QString CidadeSh;
    QString CepSh;
    QString UfSh;
    QString TelefoneSh;
    QString ContatoSh;
    QString PrincipalExecutavel;
    QString HashTripa;
    int HashIncremento = 0;
    int RAMOEMP = 0;
};

// R02: one Redução Z. IdCaixa is ID_ECF_CAIXA.
struct TR02VO {
    int Id = 0;
    int IdOperador = 0;
    int IdImpressora = 0;
    int IdCaixa = 0;
    QString SerieEcf;
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    QString DataMovimento;
    QString DataEmissao;
    QString HoraEmissao;
    Currency VendaBruta;
    Currency GrandeTotal;
    QString Sincronizado;
    QString HashTripa;
    int HashIncremento = 0;
    int CRZ1 = 0;
    bool Reconstruida = false;  // rebuilt from the printer's fiscal memory (RECONSTRUIDA 'S')
};

// R03: a partial totaliser of a Redução Z ("01T1800", "Can-T" ...).
struct TR03VO {
    int Id = 0;
    int IdR02 = 0;
    QString SerieEcf;
    QString TotalizadorParcial;
    Currency ValorAcumulado;
    int CRZ = 0;
    int IDOPERADOR = 0;
    QString Sincronizado;
    QString HashTripa;
    int HashIncremento = 0;
};

// R04: a fiscal coupon (VIEW_R04). The tax amounts from ISSQN on are left at 0 for
// the file generators to fill.
struct TR04VO {
    int Id = 0;
    int IdOperador = 0;
    QString SerieEcf;
    int CCF = 0;
    int COO = 0;
    QString DataEmissao;
    Currency SubTotal;
    Currency Desconto;
    QString IndicadorDesconto;
    Currency Acrescimo;
    QString IndicadorAcrescimo;
    Currency ValorLiquido;
    QString Cancelado;
    Currency CancelamentoAcrescimo;
    QString OrdemDescontoAcrescimo;
    QString Cliente;
    QString CPFCNPJ;
    QString HashTripa;
    int HashIncremento = 0;
    QString StatusVenda;
    Currency PIS;
    Currency COFINS;
    Currency ISSQN;
    Currency BaseIcms;
    Currency Icms;
    Currency IcmsIsento;
    Currency IcmsNaoTributado;
    Currency IcmsSubstituicao;
};

// R05: a coupon item (VIEW_R05_N). TOTALREGISTRO is the number of items read.
struct TR05VO {
    int Id = 0;
    int COO = 0;
    int CCF = 0;
    int Item = 0;
    QString SerieEcf;
    QString GTIN;
    QString DescricaoPDV;
    double Quantidade = 0;
    QString SiglaUnidade;
    Currency ValorUnitario;
    Currency Desconto;
    Currency Acrescimo;
    Currency TotalItem;
    QString TotalizadorParcial;
    QString IndicadorCancelamento;
    double QuantidadeCancelada = 0;
    Currency ValorCancelado;
    Currency CancelamentoAcrescimo;
    QString IAT;
    QString IPPT;
    int CasasDecimaisQuantidade = 0;
    int CasasDecimaisValor = 0;
    int TOTALREGISTRO = 0;
    QString HashTripa;
    QString CANCELAITEM;
    int HashIncremento = 0;
    int IdProduto = 0;
    int IdUnidade = 0;
    QString CST;
    int CFOP = 0;
    double AliquotaICMS = 0;
    Currency PIS;
    Currency COFINS;

    bool operator==(const TR05VO&) const = default;
};

// R06: another document of the printer (Denominacao "RG", "CN", "CC" ...).
struct TR06VO {
    int Id = 0;
    int IdOperador = 0;
    int IdImpressora = 0;
    int IdCaixa = 0;
    QString SerieEcf;
    int COO = 0;
    int GNF = 0;
    int GRG = 0;
    int CDC = 0;
    QString Denominacao;
    QString DataEmissao;
    QString HoraEmissao;
    QString Sincronizado;
    QString HashTripa;
    QString MF_ADICIONAL;
    QString MODELO_ECF;
    int HashIncremento = 0;
};

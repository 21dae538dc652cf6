#pragma once

#include <QDate>
#include <QString>

// A product of the local table PRODUTO with its unit of measure (UNIDADE_PRODUTO).
// Which members each query of TProdutoController fills is said there; the others
// stay at their defaults.
struct TProdutoVO {
    int Id = 0;
    int IdUnidade = 0;             // ID_UNIDADE_PRODUTO
    QString GTIN;
    QString CodigoInterno;
    QString Nome;
    QString Descricao;
    QString DescricaoPDV;          // the description printed on the coupon
    double ValorVenda = 0;         // VALOR_VENDA, or the promotion price (Consulta)
    double QtdeEstoque = 0;
    double QtdeEstoqueAnterior = 0;
    double EstoqueMinimo = 0;
    double EstoqueMaximo = 0;
    QString IAT;                   // 'A' rounding, 'T' truncation of the item total
    QString IPPT;                  // 'P' own production, 'T' production by others
    QString NCM;
    QString TipoItemSped;
    QString DataEstoque;           // "dd/mm/yyyy"; empty when none
    double AliquotaIPI = 0;
    double AliquotaISSQN = 0;
    double Imposto = 0;            // approximate federal tax rate
    double Imposto_ESTADUAL = 0;   // approximate state tax rate
    double AliquotaPIS = 0;
    double AliquotaCOFINS = 0;
    double AliquotaICMS = 0;
    QString Cst;
    QString Csosn;
    QString TotalizadorParcial;    // the fiscal printer's partial totaliser of the rate
    QString ECFICMS;               // ECF_ICMS_ST: the rate's code on the printer
    int CodigoBalanca = 0;         // code of the product on in-store scale labels
    QString PafProdutoST;          // PAF_P_ST: tax situation letter
    QString HashTripa;
    int HashIncremento = 0;
    QString Hash;
    QString UnidadeProduto;        // the unit's NOME
    QString PodeFracionarUnidade;  // the unit's PODE_FRACIONAR
    int Cfop = 0;                  // CFOPV, the sale CFOP
    int Acima = 0;                 // least quantity of the promotion
    QDate APartir;                 // first day of the promotion
    QDate Ate;                     // last day of the promotion
    double Promocao = 0;           // promotion price
    QString Promo;                 // "S" when on promotion
    QString Prazo;                 // "S" when the promotion holds only from APartir to Ate
};

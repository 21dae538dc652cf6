#pragma once

#include <QString>

// An item of a manual invoice (NOTA_FISCAL_DETALHE). TotalizadorParcial is the
// fiscal printer's partial totaliser of the product ("01T1800", "F1", "I1", "N1",
// "Can-T"), from which the stored ECF_ICMS_ST is derived; ECFIcmsST is never read
// back. DescricaoUnidade is the product's unit name (ConsultaNFDetalheSPED).
struct TNotaFiscalDetalheVO {
    int Id = 0;
    int IdNfCabecalho = 0;
    int IdProduto = 0;
    int Cfop = 0;
    int Item = 0;
    double Quantidade = 0;
    double ValorUnitario = 0;
    double ValorTotal = 0;
    double BaseIcms = 0;
    double TaxaIcms = 0;
    double Icms = 0;
    double IcmsOutras = 0;
    double IcmsIsento = 0;
    double TaxaDesconto = 0;
    double Desconto = 0;
    double TaxaIssqn = 0;
    double Issqn = 0;
    double TaxaPis = 0;
    double Pis = 0;
    double TaxaCofins = 0;
    double Cofins = 0;
    double TaxaAcrescimo = 0;
    double Acrescimo = 0;
    double TaxaIpi = 0;
    double Ipi = 0;
    QString Cancelado;  // "S" / "N"
    QString Cst;
    QString MovimentaEstoque;  // "S" / "N"
    QString Sincronizado;
    QString ECFIcmsST;
    QString DescricaoUnidade;
    QString TotalizadorParcial;
    QString integrador;
};

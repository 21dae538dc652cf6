#pragma once

#include "Currency.h"

#include <QString>

// The sale header: a row of ECF_VENDA_CABECALHO. Each property is the column of the
// same name in upper case with words joined by "_" (ValorVenda VALOR_VENDA) except
// IdVendedor (ID_ECF_FUNCIONARIO), IdMovimento (ID_ECF_MOVIMENTO), IdDAV (ID_ECF_DAV),
// IdPreVenda (ID_ECF_PRE_VENDA_CABECALHO), TotalDocumentos (TOTAL_DOCUMENTO),
// CPFouCNPJCliente (CPF_CNPJ_CLIENTE) and CupomFoiCancelado (CUPOM_CANCELADO).
// Ids 0 stand for none; DataVenda "yyyy-mm-dd", HoraVenda "hh:nn:ss";
// StatusVenda "A" open, "F" finished, "C" cancelled, "P" with problems.
struct TVendaCabecalhoVO {
    int Id = 0;
    int IdCliente = 0;
    int IdVendedor = 0;
    int IdMovimento = 0;
    int IdDAV = 0;
    int IdPreVenda = 0;
    QString SerieEcf;
    int CFOP = 0;
    int COO = 0;
    int CCF = 0;
    QString DataVenda;
    QString HoraVenda;
    Currency ValorVenda;
    double TaxaDesconto = 0;
    Currency Desconto;
    double TaxaAcrescimo = 0;
    Currency Acrescimo;
    Currency imposto;
    Currency imposto_ESTADUAL;
    Currency ValorFinal;
    Currency ValorRecebido;
    Currency Troco;
    Currency ValorCancelado;
    QString Sincronizado;
    Currency TotalProdutos;
    Currency TotalDocumentos;
    Currency BaseICMS;
    Currency ICMS;
    Currency ICMSOutras;
    Currency ISSQN;
    Currency PIS;
    Currency COFINS;
    Currency AcrescimoItens;
    Currency DescontoItens;
    QString StatusVenda;
    QString NomeCliente;
    QString CPFouCNPJCliente;
    QString CupomFoiCancelado;
    QString HashTripa;
    int HashIncremento = 0;
    Currency IcmsIsento;
    Currency IcmsNaoTributado;
    Currency IcmsSubstituicao;
};

// A sold item: a row of ECF_VENDA_DETALHE. Each property is the column of the same
// name (IdProduto ID_ECF_PRODUTO, IdVendaCabecalho ID_ECF_VENDA_CABECALHO); rates
// (Taxa...) are percentages. UnidadeProduto, DescricaoPDV and ECFICMS (the printer's
// tax code: "II", "NN", "FF" or a rate code) are the product's, carried for the
// printer; IdentificacaoCliente is the sale's CPF_CNPJ_CLIENTE when the open sale is
// read back. Cancelado "S"/"N"; TotalizadorParcial "Can-T" once cancelled.
struct TVendaDetalheVO {
    int Id = 0;
    int IdProduto = 0;
    int IdVendaCabecalho = 0;
    int CFOP = 0;
    int Coo = 0;
    QString SerieECF;
    int Ccf = 0;
    int Item = 0;
    double Quantidade = 0;
    Currency ValorUnitario;
    Currency ValorTotal;
    Currency TotalItem;
    Currency BaseICMS;
    double TaxaICMS = 0;
    Currency ICMS;
    double TaxaDesconto = 0;
    Currency Desconto;
    double TaxaISSQN = 0;
    Currency ISSQN;
    double TaxaPIS = 0;
    Currency PIS;
    double TaxaCOFINS = 0;
    Currency Imposto;
    Currency Imposto_ESTADUAL;
    Currency COFINS;
    double TaxaAcrescimo = 0;
    Currency Acrescimo;
    Currency AcrescimoRateio;
    Currency DescontoRateio;
    QString TotalizadorParcial;
    QString ECFIcmsST;
    QString CST;
    QString Cancelado;
    QString MovimentaEstoque;
    QString CANCELAITEM;
    QString HashTripa;
    int HashIncremento = 0;
    QString GTIN;
    QString UnidadeProduto;
    QString DescricaoPDV;
    QString ECFICMS;
    QString IdentificacaoCliente;
    Currency IcmsIsento;
    Currency IcmsNaoTributado;
    Currency IcmsSubstituicao;
};

#pragma once

#include <QString>

// A row of PRE_VENDA_CABECALHO (back office). DataEmissao and HoraEmissao are
// DATA_PV ("dd/mm/yyyy") and HORA_PV; Situacao "P", "E", "M" or "C".
struct TPreVendaCabecalhoVO {
    int Id = 0;
    int IdPessoa = 0;
    int IdEmpresa = 0;
    QString DataEmissao;
    QString HoraEmissao;
    QString Situacao;
    int CCF = 0;
    double Valor = 0;
    QString NomeDestinatario;
    QString CpfCnpjDestinatario;
    double SubTotal = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    double TaxaAcrescimo = 0;
    double TaxaDesconto = 0;
};

// A row of PRE_VENDA_DETALHE; IdPreVenda is ID_PRE_VENDA_CABECALHO and ECFICMS
// ECF_ICMS_ST.
struct TPreVendaDetalheVO {
    int Id = 0;
    int IdProduto = 0;
    int IdPreVenda = 0;
    int Item = 0;
    double Quantidade = 0;
    double ValorUnitario = 0;
    double ValorTotal = 0;
    QString Cancelado;
    QString GtinProduto;
    QString NomeProduto;
    QString UnidadeProduto;
    QString ECFICMS;
};

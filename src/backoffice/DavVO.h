#pragma once

#include <QString>

// A row of DAV_CABECALHO (back office). Dates are "dd/mm/yyyy"; Coo_DAV_ECF is
// COO_DAV_ECF (the management report that printed the DAV) and CODMANI
// CODIGO_MANIPULADO.
struct TDavCabecalhoVO {
    int Id = 0;
    int IdPessoa = 0;
    int IdEmpresa = 0;
    QString NumeroDav;
    QString NumeroEcf;
    int Ccf = 0;
    int Coo = 0;
    QString NomeDestinatario;
    QString CpfCnpjDestinatario;
    QString DataEmissao;
    QString HoraEmissao;
    QString Situacao;
    double TaxaAcrescimo = 0;
    double Acrescimo = 0;
    double TaxaDesconto = 0;
    double Desconto = 0;
    double Subtotal = 0;
    double Valor = 0;
    QString Impresso;
    QString HashTripa;
    int HashIncremento = 0;
    QString Hash;
    QString NDV;
    int Coo_DAV_ECF = 0;
    QString CODMANI;

    // The second name of Coo_DAV_ECF.
    int& NCOO_DAV_ECF() { return Coo_DAV_ECF; }
};

// A row of DAV_DETALHE; DataEmissao "dd/mm/yyyy".
struct TDavDetalheVO {
    int Id = 0;
    int IdDavCabecalho = 0;
    int IdProduto = 0;
    QString NumeroDav;
    QString DataEmissao;
    int Item = 0;
    double Quantidade = 0;
    double ValorUnitario = 0;
    double ValorTotal = 0;
    QString Cancelado;
    QString MesclaProduto;
    QString GtinProduto;
    QString NomeProduto;
    QString UnidadeProduto;
    QString TotalizadorParcial;
    QString HashTripa;
    int HashIncremento = 0;
    QString NUMDAVD;
    QString Hash;
    QString SIT_TRIB;
    double ALIQ = 0;
};

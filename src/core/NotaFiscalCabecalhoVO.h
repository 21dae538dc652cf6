#pragma once

#include <QString>

// The header of a manual invoice (NOTA_FISCAL_CABECALHO). Amounts and rates are
// doubles; DataEmissao is "dd/mm/yyyy" when written, and as each reading says when
// read. CpfCnpjCliente and the two order numbers are filled by the period queries.
struct TNotaFiscalCabecalhoVO {
    int Id = 0;
    int IdEcfFuncionario = 0;
    int IdCliente = 0;
    int Cfop = 0;
    QString Numero;
    QString DataEmissao;
    QString HoraEmissao;  // "hh:nn:ss"
    QString Serie;
    QString Subserie;
    double TotalProdutos = 0;
    double TotalNf = 0;
    double BaseIcms = 0;
    double Icms = 0;
    double IcmsOutras = 0;
    double Issqn = 0;
    double Pis = 0;
    double Cofins = 0;
    double Ipi = 0;
    double TaxaAcrescimo = 0;
    double Acrescimo = 0;
    double AcrescimoItens = 0;
    double TaxaDesconto = 0;
    double Desconto = 0;
    double DescontoItens = 0;
    QString Cancelada;  // "S" / "N"
    QString DESC_NF;    // "CPF" or "NF"
    QString Sincronizado;
    QString TipoNota;
    QString CpfCnpjCliente;
    QString INTEGRADOR;
    // First and last invoice number of the period read.
    int NumOrdemInicial = 0;
    int NumOrdemFinal = 0;
};

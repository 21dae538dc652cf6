#pragma once

#include <QDateTime>
#include <QString>

// The Sintegra day records of the fiscal printer and the rows of the other registers.

// SINTEGRA_60M: one fiscal day of a printer. DataEmissao "yyyy-mm-dd".
struct TSintegra60MVO {
    int Id = 0;
    QString DataEmissao;
    QString SerieImpressora;
    int NumeroEquipamento = 0;
    QString ModeloDocumentoFiscal;
    int COOInicial = 0;
    int COOFinal = 0;
    int CRZ = 0;
    int CRO = 0;
    double VendaBruta = 0;
    double GrandeTotal = 0;
    bool Reconstruida = false;  // the day of a Z rebuilt from the printer's fiscal memory
};

// SINTEGRA_60A: the day's total of a rate ("18", "4,5") or situation ("F", "I", "N",
// "DESC", "CANC").
struct TSintegra60AVO {
    int Id = 0;
    int Id60M = 0;
    QString SituacaoTributaria;
    double Valor = 0;
};

// VIEW_60D: a product's coupon items of a day and printer. DataEmissao "dd/mm/yyyy".
struct TSintegra60DVO {
    QString GTIN;
    QString DataEmissao;
    QString SerieECF;
    double SomaQuantidade = 0;
    double SomaValor = 0;
    double SomaBaseICMS = 0;
    QString SituacaoTributaria;
    double SomaValorICMS = 0;
};

// VIEW_60R (coupon items) and VIEW_61R (NFC-e items): a product's items of a month
// and rate. MesEmissao two digits.
struct TSintegra60RVO {
    QString GTIN;
    QString DataEmissao;
    QString MesEmissao;
    QString AnoEmissao;
    double SomaQuantidade = 0;
    double SomaValor = 0;
    double SomaBaseICMS = 0;
    QString SituacaoTributaria;
};
using TSintegra61RVO = TSintegra60RVO;

// A note header (register 50) or a note item (registers 54 and 75).
struct TSintegraVO {
    int Id = 0;
    int Id60M = 0;
    QString SituacaoTributaria;
    double Outras = 0;
    QString Situacao;
    double Aliquota = 0;
    double Isentas = 0;
    double Icms = 0;
    double ValorContabil = 0;
    double BasedeCalculo = 0;
    QString EmissorDocumento;
    QString Cfop;
    QString Inscricao;
    QString UF;
    QString Serie;
    QString CPFCNPJ;
    QString Modelo;
    QString Numero;
    QDateTime DataDocumento;
    QString CodigoAntecipacao;
    double BaseST = 0;
    QString Emitente;
    double Despesas = 0;
    double IcmsRetido = 0;
    double ValorIpi = 0;
    double ValorIsentas = 0;
    double ValorOutras = 0;
    QString NumeroItem;
    QString Descricao;
    QString CST;
    QString Codigo;
    double Quantidade = 0;
    double Valor = 0;
    QString NCM;
    QString Unidade;
    double AliquotaIpi = 0;
    double AliquotaICMS = 0;
    double Reducao = 0;
};

/*
 * Models invoices as a two-level tree: each J1 holds the list of its own J2 items. An item carries
 * its own copy of the invoice's CNPJ, date, number, series, key and document type, and the J2 line
 * is written from that copy. Whoever fills the tree must therefore set these fields on both
 * levels.
 */
#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>

// J2: one item of an invoice issued instead of a coupon.
class TRegistroJ2 {
public:
    // Shows in the line only through the filler in front of the TIPO_DOC character, '0' or '?'.
    bool RegistroValido = true;
    QString CNPJ;
    QDateTime DATA_EMISSAO;
    QString NUMERO_ITEM;
    QString CODIGO_PRODUTO;
    QString DESCRICAO;
    Currency QUANTIDADE;
    QString UNIDADE;
    Currency VALOR_UNITARIO;
    Currency DESCONTO_ITEM;
    Currency ACRESCIMO_ITEM;
    Currency VALOR_LIQUIDO;
    QString TOTALIZADOR_PARCIAL;
    QString CASAS_DECIMAIS_QTDE;
    QString CASAS_DECIMAIS_VAL_UNIT;
    QString NUMERO_NOTA;
    QString SERIE_NOTA;
    QString CHAVE_NF;
    QString TIPO_DOC;
};

using TRegistroJ2List = TRegistrosPAF<TRegistroJ2>;

// J1: an invoice issued instead of a coupon, with its items.
class TRegistroJ1 {
public:
    bool RegistroValido = true;
    QString CNPJ;
    QDateTime DATA_EMISSAO;
    Currency SUBTOTAL;
    Currency DESC_SUBTOTAL;
    QString INDICADOR_DESC;
    Currency ACRES_SUBTOTAL;
    QString INDICADOR_ACRES;
    Currency VALOR_LIQUIDO;
    QString INDICADOR_CANC;
    Currency VAL_CANC_ACRES;
    QString ORDEM_APLIC_DES_ACRES;
    QString NOME_CLIENTE;
    QString CPFCNPJ_CLIENTE;
    QString NUMERO_NOTA;
    QString SERIE_NOTA;
    QString CHAVE_NF;
    QString TIPO_DOC;
    TRegistroJ2List RegistroJ2;
};

using TRegistroJ1List = TRegistrosPAF<TRegistroJ1>;

#pragma once

#include "ZIVoPAFRegistros.h"

// What a good and each of its inputs show in the table of technical production indexes.
class TTITP_Base {
public:
    QString Codigo;
    QString Descricao;
    QString Unidade;
    QString Ean;
    QString CST;
    double Aliquota = 0;
    double Quantidade = 0;
    double VlrUnitario = 0;
};

// An input of a good.
class TTITP_Insumo : public TTITP_Base {};

using TTITP_Insumos = TRegistrosPAF<TTITP_Insumo>;

// A good with the inputs it is made of.
class TTITP_Mercadoria : public TTITP_Base {
public:
    TTITP_Insumos Insumos;
};

using TTITP_Mercadorias = TRegistrosPAF<TTITP_Mercadoria>;

#pragma once

#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block 0 of the SPED Fiscal file: the declarant and the references the
// other blocks point to. A record owns its child lists; a list owns its records.

// 0000: the declarant and the period.
class TRegistro0000 {
public:
    TZIVoCodVer COD_VER = vlVersao100;
    TZIVoCodFin COD_FIN = raOriginal;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    QString NOME;
    QString CNPJ;
    QString CPF;
    QString UF;
    QString IE;
    int COD_MUN = 0;
    QString IM;
    QString SUFRAMA;
    TZIVoIndPerfil IND_PERFIL = pfPerfilA;
    TZIVoIndAtiv IND_ATIV = atIndustrial;
};

// 0005: complement of the declarant.
class TRegistro0005 {
public:
    QString FANTASIA;
    QString CEP;
    QString ENDERECO;
    QString NUM;
    QString COMPL;
    QString BAIRRO;
    QString FONE;
    QString FAX;
    QString EMAIL;
};

// 0015: registration as substitute taxpayer in another state.
class TRegistro0015 {
public:
    QString UF_ST;
    QString IE_ST;
};
using TRegistro0015List = TRegistrosSPED<TRegistro0015>;

// 0100: the accountant.
class TRegistro0100 {
public:
    QString NOME;
    QString CPF;
    QString CRC;
    QString CNPJ;
    QString CEP;
    QString ENDERECO;
    QString NUM;
    QString COMPL;
    QString BAIRRO;
    QString FONE;
    QString FAX;
    QString EMAIL;
    int COD_MUN = 0;
};

// 0175: a change of a participant's registration.
class TRegistro0175 {
public:
    QDateTime DT_ALT;
    QString NR_CAMPO;
    QString CONT_ANT;
};
using TRegistro0175List = TRegistrosSPED<TRegistro0175>;

// 0150: a participant (customer, supplier).
class TRegistro0150 {
public:
    QString COD_PART;
    QString NOME;
    QString COD_PAIS;
    QString CNPJ;
    QString CPF;
    QString IE;
    int COD_MUN = 0;
    QString SUFRAMA;
    QString ENDERECO;
    QString NUM;
    QString COMPL;
    QString BAIRRO;
    TRegistro0175List Registro0175;
};

class TRegistro0150List : public TRegistrosSPED<TRegistro0150> {
public:
    // By CNPJ for a value of 14 characters, by CPF for 11, else by COD_PART.
    bool LocalizaRegistro(const QString& Value) const;
};

// 0190: a unit of measure.
class TRegistro0190 {
public:
    QString UNID;
    QString DESCR;
};

class TRegistro0190List : public TRegistrosSPED<TRegistro0190> {
public:
    bool LocalizaRegistro(const QString& UNID) const;
};

// 0205: a former description or code of an item.
class TRegistro0205 {
public:
    QString DESCR_ANT_ITEM;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    QString COD_ANT_ITEM;
};
using TRegistro0205List = TRegistrosSPED<TRegistro0205>;

// 0206: fuel code of an item.
class TRegistro0206 {
public:
    QString COD_COMB;
};

class TRegistro0206List : public TRegistrosSPED<TRegistro0206> {
public:
    bool LocalizaRegistro(const QString& COD_COMB) const;
};

// 0210: consumption of a component in the production of an item.
class TRegistro0210 {
public:
    QString COD_ITEM_COMP;
    double QTD_COMP = 0;
    double PERDA = 0;
};
using TRegistro0210List = TRegistrosSPED<TRegistro0210>;

// 0220: conversion factor of a unit.
class TRegistro0220 {
public:
    QString UNID_CONV;
    double FAT_CONV = 0;
};
using TRegistro0220List = TRegistrosSPED<TRegistro0220>;

// 0200: an item. ALIQ_ICMS is a number or empty.
class TRegistro0200 {
public:
    QString COD_ITEM;
    QString DESCR_ITEM;
    QString COD_BARRA;
    QString COD_ANT_ITEM;
    QString UNID_INV;
    TZIVoTipoItem TIPO_ITEM = tiMercadoriaRevenda;
    QString COD_NCM;
    QString EX_IPI;
    QString COD_GEN;
    QString COD_LST;
    Variant ALIQ_ICMS;
    QString CEST;
    TRegistro0205List Registro0205;
    TRegistro0206List Registro0206;
    TRegistro0210List Registro0210;
    TRegistro0220List Registro0220;
};

class TRegistro0200List : public TRegistrosSPED<TRegistro0200> {
public:
    bool LocalizaRegistro(const QString& COD_ITEM) const;
};

// 0305: use of a fixed asset.
class TRegistro0305 {
public:
    QString COD_CCUS;
    QString FUNC;
    int VIDA_UTIL = 0;
};

// 0300: a fixed asset.
class TRegistro0300 {
public:
    QString COD_IND_BEM;
    int IDENT_MERC = 0;
    QString DESCR_ITEM;
    QString COD_PRNC;
    QString COD_CTA;
    double NR_PARC = 0;
    TRegistro0305 Registro0305;
};

class TRegistro0300List : public TRegistrosSPED<TRegistro0300> {
public:
    bool LocalizaRegistro(const QString& COD_IND_BEM) const;
};

// 0400: a nature of operation.
class TRegistro0400 {
public:
    QString COD_NAT;
    QString DESCR_NAT;
};

class TRegistro0400List : public TRegistrosSPED<TRegistro0400> {
public:
    bool LocalizaRegistro(const QString& COD_NAT) const;
};

// 0450: a complementary information text.
class TRegistro0450 {
public:
    QString COD_INF;
    QString TXT;
};

class TRegistro0450List : public TRegistrosSPED<TRegistro0450> {
public:
    bool LocalizaRegistro(const QString& COD_INF) const;
    // The 1-based position of the first record whose TXT (ABuscaTxt) or COD_INF equals
    // AValue, as text; "" when there is none.
    QString LocalizaRegistro(const QString& AValue, bool ABuscaTxt) const;
};

// 0460: an observation text.
class TRegistro0460 {
public:
    QString COD_OBS;
    QString TXT;
};

class TRegistro0460List : public TRegistrosSPED<TRegistro0460> {
public:
    bool LocalizaRegistro(const QString& COD_OBS) const;
    // As TRegistro0450List, by TXT or COD_OBS.
    QString LocalizaRegistro(const QString& AValue, bool ABuscaTxt) const;
};

// 0500: an account of the chart of accounts.
class TRegistro0500 {
public:
    QDateTime DT_ALT;
    QString COD_NAT_CC;
    QString IND_CTA;
    QString NIVEL;
    QString COD_CTA;
    QString NOME_CTA;
};
using TRegistro0500List = TRegistrosSPED<TRegistro0500>;

// 0600: a cost centre.
class TRegistro0600 {
public:
    QDateTime DT_ALT;
    QString COD_CCUS;
    QString CCUS;
};
using TRegistro0600List = TRegistrosSPED<TRegistro0600>;

// 0001: opens block 0 and holds its records.
class TRegistro0001 : public TOpenBlocos {
public:
    TRegistro0005 Registro0005;
    TRegistro0015List Registro0015;
    TRegistro0100 Registro0100;
    TRegistro0150List Registro0150;
    TRegistro0190List Registro0190;
    TRegistro0200List Registro0200;
    TRegistro0300List Registro0300;
    TRegistro0400List Registro0400;
    TRegistro0450List Registro0450;
    TRegistro0460List Registro0460;
    TRegistro0500List Registro0500;
    TRegistro0600List Registro0600;
};

// 0990: closes block 0 with its line count.
class TRegistro0990 {
public:
    int QTD_LIN_0 = 0;
};

#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block 1 of the SPED Fiscal file: the other information of the period.
// Volumes and quantities of the fuel records, 1110 and 1510 are double; the other amounts
// Currency.

class TRegistro1001;
class TRegistro1105;
class TRegistro1200;
class TRegistro1310;
class TRegistro1350;
class TRegistro1390;
class TRegistro1500;
class TRegistro1700;

// 1010: whether the declarant has the information of each record of the block ("S" or "N").
class TRegistro1010 {
public:
    QString IND_EXP;
    QString IND_CCRF;
    QString IND_COMB;
    QString IND_USINA;
    QString IND_VA;
    QString IND_EE;
    QString IND_CART;
    QString IND_FORM;
    QString IND_AER;
    QString IND_GIAF1;
    QString IND_GIAF3;
    QString IND_GIAF4;
};
using TRegistro1010List = TRegistrosComPai<TRegistro1010, TRegistro1001>;

// 1110: a document of goods exported through a trading company.
class TRegistro1110 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString CHV_NFE;
    QString NR_MEMO;
    double QTD = 0;
    QString UNID;
};
using TRegistro1110List = TRegistrosComPai<TRegistro1110, TRegistro1105>;

// 1105: a document of an export.
class TRegistro1105 {
public:
    QString COD_MOD;
    QString SERIE;
    QString NUM_DOC;
    QString CHV_NFE;
    QDateTime DT_DOC;
    QString COD_ITEM;
    TRegistro1110List Registro1110;
};
using TRegistro1105List = TRegistrosSPED<TRegistro1105>;

// 1100: an export.
class TRegistro1100 {
public:
    TZIVoTipoDocto IND_DOC = docDeclaracaoExportacao;
    QString NRO_DE;
    QDateTime DT_DE;
    TZIVoExportacao NAT_EXP = exDireta;
    QString NRO_RE;
    QDateTime DT_RE;
    QString CHC_EMB;
    QDateTime DT_CHC;
    QDateTime DT_AVB;
    TZIVoConhecEmbarque TP_CHC = ceAWB;
    QString PAIS;
    TRegistro1105List Registro1105;
};
using TRegistro1100List = TRegistrosSPED<TRegistro1100>;

// 1210: a use of ICMS credits.
class TRegistro1210 {
public:
    QString TIPO_UTIL;
    QString NR_DOC;
    Currency VL_CRED_UTIL;
    QString CHV_DOCe;
};
using TRegistro1210List = TRegistrosComPai<TRegistro1210, TRegistro1200>;

// 1200: the control of ICMS credits.
class TRegistro1200 {
public:
    QString COD_AJ_APUR;
    Currency SLD_CRED;
    Currency CRED_APR;
    Currency CRED_RECEB;
    Currency CRED_UTIL;
    Currency SLD_CRED_FIM;
    TRegistro1210List Registro1210;
};
using TRegistro1200List = TRegistrosSPED<TRegistro1200>;

// 1320: the day's volume sold by a nozzle.
class TRegistro1320 {
public:
    QString NUM_BICO;
    QString NR_INTERV;
    QString MOT_INTERV;
    QString NOM_INTERV;
    QString CNPJ_INTERV;
    QString CPF_INTERV;
    double VAL_FECHA = 0;
    double VAL_ABERT = 0;
    double VOL_AFERI = 0;
    double VOL_VENDAS = 0;
};
using TRegistro1320List = TRegistrosComPai<TRegistro1320, TRegistro1310>;

// 1310: the day's movement of a fuel tank.
class TRegistro1310 {
public:
    QString NUM_TANQUE;
    double ESTQ_ABERT = 0;
    double VOL_ENTR = 0;
    double VOL_DISP = 0;
    double VOL_SAIDAS = 0;
    double ESTQ_ESCR = 0;
    double VAL_AJ_PERDA = 0;
    double VAL_AJ_GANHO = 0;
    double FECH_FISICO = 0;
    TRegistro1320List Registro1320;
};
using TRegistro1310List = TRegistrosSPED<TRegistro1310>;

// 1300: the day's movement of a fuel.
class TRegistro1300 {
public:
    QString COD_ITEM;
    QDateTime DT_FECH;
    double ESTQ_ABERT = 0;
    double VOL_ENTR = 0;
    double VOL_DISP = 0;
    double VOL_SAIDAS = 0;
    double ESTQ_ESCR = 0;
    double VAL_AJ_PERDA = 0;
    double VAL_AJ_GANHO = 0;
    double FECH_FISICO = 0;
    TRegistro1310List Registro1310;
};
using TRegistro1300List = TRegistrosSPED<TRegistro1300>;

// 1360: a seal of a pump.
class TRegistro1360 {
public:
    QString NUM_LACRE;
    QDateTime DT_APLICACAO;
};
using TRegistro1360List = TRegistrosComPai<TRegistro1360, TRegistro1350>;

// 1370: a nozzle of a pump.
class TRegistro1370 {
public:
    QString NUM_BICO;
    QString COD_ITEM;
    QString NUM_TANQUE;
};
using TRegistro1370List = TRegistrosComPai<TRegistro1370, TRegistro1350>;

// 1350: a fuel pump.
class TRegistro1350 {
public:
    QString SERIE;
    QString FABRICANTE;
    QString MODELO;
    TZIVoMedicao TIPO_MEDICAO = medAnalogico;
    TRegistro1360List Registro1360;
    TRegistro1370List Registro1370;
};
using TRegistro1350List = TRegistrosSPED<TRegistro1350>;

// 1391: a day of the sugar-cane ethanol production.
class TRegistro1391 {
public:
    QDateTime DT_REGISTRO;
    Currency QTD_MOID;
    Currency ESTQ_INI;
    Currency QTD_PRODUZ;
    Currency ENT_ANID_HID;
    Currency OUTR_ENTR;
    Currency PERDA;
    Currency CONS;
    Currency SAI_ANI_HID;
    Currency SAIDAS;
    Currency ESTQ_FIN;
    Currency ESTQ_INI_MEL;
    Currency PROD_DIA_MEL;
    Currency UTIL_MEL;
    Currency PROD_ALC_MEL;
    QString OBS;
};
using TRegistro1391List = TRegistrosComPai<TRegistro1391, TRegistro1390>;

// 1390: the sugar-cane ethanol production of a product.
class TRegistro1390 {
public:
    QString COD_PROD;
    TRegistro1391List Registro1391;
};
using TRegistro1390List = TRegistrosSPED<TRegistro1390>;

// 1400: a value of an item by municipality.
class TRegistro1400 {
public:
    QString COD_ITEM;
    QString MUN;
    Currency VALOR;
};
using TRegistro1400List = TRegistrosComPai<TRegistro1400, TRegistro1001>;

// 1510: an item of an electricity bill.
class TRegistro1510 {
public:
    QString NUM_ITEM;
    QString COD_ITEM;
    QString COD_CLASS;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    QString CST_ICMS;
    QString CFOP;
    Currency VL_BC_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency ALIQ_ST;
    Currency VL_ICMS_ST;
    TZIVoIndRec IND_REC = trPropria;
    QString COD_PART;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
};
using TRegistro1510List = TRegistrosComPai<TRegistro1510, TRegistro1500>;

// 1500: an electricity bill of the energy market.
class TRegistro1500 {
public:
    QString IND_OPER;
    QString IND_EMIT;
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString SUB;
    TZIVoClasseConsumo COD_CONS = ccComercial;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QDateTime DT_E_S;
    Currency VL_DOC;
    Currency VL_DESC;
    Currency VL_FORN;
    Currency VL_SERV_NT;
    Currency VL_TERC;
    Currency VL_DA;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    QString COD_INF;
    Currency VL_PIS;
    Currency VL_COFINS;
    TZIVoTpLigacao TP_LIGACAO = tlNenhum;
    TZIVoGrupoTensao COD_GRUPO_TENSAO = gtNenhum;
    TRegistro1510List Registro1510;
};
using TRegistro1500List = TRegistrosSPED<TRegistro1500>;

// 1600: the card totals of a participant.
class TRegistro1600 {
public:
    QString COD_PART;
    Currency TOT_CREDITO;
    Currency TOT_DEBITO;
};
using TRegistro1600List = TRegistrosComPai<TRegistro1600, TRegistro1001>;

// 1710: a cancelled range of printed documents.
class TRegistro1710 {
public:
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
};
using TRegistro1710List = TRegistrosComPai<TRegistro1710, TRegistro1700>;

// 1700: documents printed on an authorised device.
class TRegistro1700 {
public:
    TZIVoDispositivo COD_DISP = cdaFormSeguranca;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
    QString NUM_AUT;
    TRegistro1710List Registro1710;
};
using TRegistro1700List = TRegistrosSPED<TRegistro1700>;

// 1800: the apportionment of ICMS between cargo and passengers (air transport).
class TRegistro1800 {
public:
    Currency VL_CARGA;
    Currency VL_PASS;
    Currency VL_FAT;
    Currency IND_RAT;
    Currency VL_ICMS_ANT;
    Currency VL_BC_ICMS;
    Currency VL_ICMS_APUR;
    Currency VL_BC_ICMS_APUR;
    Currency VL_DIF;
};
using TRegistro1800List = TRegistrosComPai<TRegistro1800, TRegistro1001>;

// 1922: a collection document or process of an adjustment of a sub-apuration.
class TRegistro1922 {
public:
    QString NUM_DA;
    QString NUM_PROC;
    QString IND_PROC;
    QString PROC;
    QString TXT_COMPL;
};
using TRegistro1922List = TRegistrosSPED<TRegistro1922>;

// 1923: a document of an adjustment of a sub-apuration.
class TRegistro1923 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_DOCe;
};
using TRegistro1923List = TRegistrosSPED<TRegistro1923>;

// 1921: an adjustment of a sub-apuration.
class TRegistro1921 {
public:
    QString COD_AJ_APUR;
    QString DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistro1922List Registro1922;
    TRegistro1923List Registro1923;
};
using TRegistro1921List = TRegistrosSPED<TRegistro1921>;

// 1925: additional information of a sub-apuration.
class TRegistro1925 {
public:
    QString COD_INF_ADIC;
    Currency VL_INF_ADIC;
    QString DESCR_COMPL_AJ;
};
using TRegistro1925List = TRegistrosSPED<TRegistro1925>;

// 1926: an obligation to pay of a sub-apuration.
class TRegistro1926 {
public:
    QString COD_OR;
    Currency VL_OR;
    QDateTime DT_VCTO;
    QString COD_REC;
    QString NUM_PROC;
    QString IND_PROC;
    QString PROC;
    QString TXT_COMPL;
    QString MES_REF;
};
using TRegistro1926List = TRegistrosSPED<TRegistro1926>;

// 1920: the ICMS sub-apuration.
class TRegistro1920 {
public:
    Currency VL_TOT_TRANSF_DEBITOS_OA;
    Currency VL_TOT_AJ_DEBITOS_OA;
    Currency VL_ESTORNOS_CRED_OA;
    Currency VL_TOT_TRANSF_CREDITOS_OA;
    Currency VL_TOT_AJ_CREDITOS_OA;
    Currency VL_ESTORNOS_DEB_OA;
    Currency VL_SLD_CREDOR_ANT_OA;
    Currency VL_SLD_APURADO_OA;
    Currency VL_TOT_DED;
    Currency VL_ICMS_RECOLHER_OA;
    Currency VL_SLD_CREDOR_TRANSP_OA;
    Currency DEB_ESP_OA;
    TRegistro1921List Registro1921;
    TRegistro1925List Registro1925;
    TRegistro1926List Registro1926;
};
using TRegistro1920List = TRegistrosSPED<TRegistro1920>;

// 1910: the period of a sub-apuration.
class TRegistro1910 {
public:
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistro1920List Registro1920;
};
using TRegistro1910List = TRegistrosSPED<TRegistro1910>;

// 1900: a kind of separate ICMS apuration.
class TRegistro1900 {
public:
    QString IND_APUR_ICMS;
    QString DESCR_COMPL_OUT_APUR;
    TRegistro1910List Registro1910;
};
using TRegistro1900List = TRegistrosSPED<TRegistro1900>;

// 1960: GIAF 1 (Pernambuco): sales of the period.
class TRegistro1960 {
public:
    QString IND_AP;
    Currency G1_01;
    Currency G1_02;
    Currency G1_03;
    Currency G1_04;
    Currency G1_05;
    Currency G1_06;
    Currency G1_07;
    Currency G1_08;
    Currency G1_09;
    Currency G1_10;
    Currency G1_11;
};
using TRegistro1960List = TRegistrosComPai<TRegistro1960, TRegistro1001>;

// 1975: GIAF 3 (Pernambuco): a rate of the imports.
class TRegistro1975 {
public:
    Currency ALIQ_IMP_BASE;
    Currency G3_10;
    Currency G3_11;
    Currency G3_12;
};
using TRegistro1975List = TRegistrosSPED<TRegistro1975>;

// 1970: GIAF 3 (Pernambuco): imports.
class TRegistro1970 {
public:
    QString IND_AP;
    Currency G3_01;
    Currency G3_02;
    Currency G3_03;
    Currency G3_04;
    Currency G3_05;
    Currency G3_06;
    Currency G3_07;
    Currency G3_T;
    Currency G3_08;
    Currency G3_09;
    TRegistro1975List Registro1975;
};
using TRegistro1970List = TRegistrosSPED<TRegistro1970>;

// 1980: GIAF 4 (Pernambuco): sales to the consumer.
class TRegistro1980 {
public:
    QString IND_AP;
    Currency G4_01;
    Currency G4_02;
    Currency G4_03;
    Currency G4_04;
    Currency G4_05;
    Currency G4_06;
    Currency G4_07;
    Currency G4_08;
    Currency G4_09;
    Currency G4_10;
    Currency G4_11;
    Currency G4_12;
};
using TRegistro1980List = TRegistrosComPai<TRegistro1980, TRegistro1001>;

// 1001: opens block 1 and holds its lists.
class TRegistro1001 : public TOpenBlocos {
public:
    TRegistro1010List Registro1010;
    TRegistro1100List Registro1100;
    TRegistro1200List Registro1200;
    TRegistro1300List Registro1300;
    TRegistro1350List Registro1350;
    TRegistro1390List Registro1390;
    TRegistro1400List Registro1400;
    TRegistro1500List Registro1500;
    TRegistro1600List Registro1600;
    TRegistro1700List Registro1700;
    TRegistro1800List Registro1800;
    TRegistro1900List Registro1900;
    TRegistro1960List Registro1960;
    TRegistro1970List Registro1970;
    TRegistro1980List Registro1980;
};

// 1990: closes block 1 with its line count.
class TRegistro1990 {
public:
    int QTD_LIN_1 = 0;
};

#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block B of the SPED Fiscal file: the service tax (ISS) of declarants of the
// Federal District. Amounts and quantities are Currency.

// B025: a service of a service document.
class TRegistroB025 {
public:
    Currency VL_CONT_P;
    Currency VL_BC_ISS_P;
    Currency ALIQ_ISS;
    Currency VL_ISS_P;
    Currency VL_ISNT_ISS_P;
    QString COD_SERV;
};
using TRegistroB025List = TRegistrosSPED<TRegistroB025>;

// B020: a service document.
class TRegistroB020 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString NUM_DOC;
    QString CHV_NFE;
    QDateTime DT_DOC;
    QString COD_MUN_SERV;
    Currency VL_CONT;
    Currency VL_MAT_TERC;
    Currency VL_SUB;
    Currency VL_ISNT_ISS;
    Currency VL_DED_BC;
    Currency VL_BC_ISS;
    Currency VL_BC_ISS_RT;
    Currency VL_ISS_RT;
    Currency VL_ISS;
    QString COD_INF_OBS;
    TRegistroB025List RegistroB025;
};
using TRegistroB020List = TRegistrosSPED<TRegistroB020>;

// B035: a service of a daily summary.
class TRegistroB035 {
public:
    Currency VL_CONT_P;
    Currency VL_BC_ISS_P;
    Currency ALIQ_ISS;
    Currency VL_ISS_P;
    Currency VL_ISNT_ISS_P;
    QString COD_SERV;
};
using TRegistroB035List = TRegistrosSPED<TRegistroB035>;

// B030: daily summary of service documents.
class TRegistroB030 {
public:
    QString COD_MOD;
    QString SER;
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
    QDateTime DT_DOC;
    Currency QTD_CANC;
    Currency VL_CONT;
    Currency VL_ISNT_ISS;
    Currency VL_BC_ISS;
    Currency VL_ISS;
    QString COD_INF_OBS;
    TRegistroB035List RegistroB035;
};
using TRegistroB030List = TRegistrosSPED<TRegistroB030>;

// B350: summary of an account (financial institutions).
class TRegistroB350 {
public:
    QString COD_CTD;
    QString CTA_ISS;
    QString CTA_COSIF;
    Currency QTD_OCOR;
    QString COD_SERV;
    Currency VL_CONT;
    Currency VL_BC_ISS;
    Currency ALIQ_ISS;
    Currency VL_ISS;
    QString COD_INF_OBS;
};
using TRegistroB350List = TRegistrosSPED<TRegistroB350>;

// B420: ISS totals of a service.
class TRegistroB420 {
public:
    Currency VL_CONT;
    Currency VL_BC_ISS;
    Currency ALIQ_ISS;
    Currency VL_ISNT_ISS;
    Currency VL_ISS;
    QString COD_SERV;
};
using TRegistroB420List = TRegistrosSPED<TRegistroB420>;

// B440: withheld ISS by participant.
class TRegistroB440 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    QString COD_PART;
    Currency VL_CONT_RT;
    Currency VL_BC_ISS_RT;
    Currency VL_ISS_RT;
};
using TRegistroB440List = TRegistrosSPED<TRegistroB440>;

// B460: a deduction of the ISS.
class TRegistroB460 {
public:
    TZIVoIndicadorDeducao IND_DED = tidCompensacaoISS;
    Currency VL_DED;
    QString NUM_PROC;
    TZIVoIndicadorProcesso IND_PROC = tipSefin;
    QString PROC;
    QString COD_INF_OBS;
    TZIVoIndicadorObrigacao IND_OBR = tioISSProprio;
};
using TRegistroB460List = TRegistrosSPED<TRegistroB460>;

// B470: the ISS calculation of the period.
class TRegistroB470 {
public:
    Currency VL_CONT;
    Currency VL_MAT_TERC;
    Currency VL_MAT_PROP;
    Currency VL_SUB;
    Currency VL_ISNT;
    Currency VL_DED_BC;
    Currency VL_BC_ISS;
    Currency VL_BC_ISS_RT;
    Currency VL_ISS;
    Currency VL_ISS_RT;
    Currency VL_DED;
    Currency VL_ISS_REC;
    Currency VL_ISS_ST;
    Currency VL_ISS_REC_UNI;
};
using TRegistroB470List = TRegistrosSPED<TRegistroB470>;

// B510: a professional of a professional society.
class TRegistroB510 {
public:
    QString IND_PROF;
    QString IND_ESC;
    QString IND_SOC;
    QString CPF;
    QString NOME;
};
using TRegistroB510List = TRegistrosSPED<TRegistroB510>;

// B500: ISS of a professional society.
class TRegistroB500 {
public:
    Currency VL_REC;
    Currency QTD_PROF;
    Currency VL_OR;
    TRegistroB510List RegistroB510;
};
using TRegistroB500List = TRegistrosSPED<TRegistroB500>;

// B001: opens block B and holds its lists.
class TRegistroB001 : public TOpenBlocos {
public:
    TRegistroB020List RegistroB020;
    TRegistroB030List RegistroB030;
    TRegistroB350List RegistroB350;
    TRegistroB420List RegistroB420;
    TRegistroB440List RegistroB440;
    TRegistroB460List RegistroB460;
    TRegistroB470List RegistroB470;
    TRegistroB500List RegistroB500;
};

// B990: closes block B with its line count.
class TRegistroB990 {
public:
    int QTD_LIN_B = 0;
};

#pragma once

#include "uAtoCotepe35_2005.h"

// Records of block A of the Ato COTEPE/ICMS 35/05 file: documents of services (ISS).
namespace AtoCotepe35 {

// A045: collection and delivery of a transport.
class TRegistroA045 : public TColetaEntrega {};
using TRegistroA045List = TRegistros<TRegistroA045>;

// A040: volumes transported.
class TRegistroA040 {
public:
    QString COD_PART, VEIC_ID, UF_VEIC;
    int QTD_VOL = 0;
    QString ESPECIE, MARCA;
    int NUM = 0;
    double PESO_BRT = 0, PESO_LIQ = 0;
    TRegistroA045List RegistroA045;
};
using TRegistroA040List = TRegistros<TRegistroA040>;

// A025: withholdings of a service invoice.
class TRegistroA025 {
public:
    Currency VL_BC_IRRF, ALIQ_IRRF, VL_IRRF, ALIQ_PIS, VL_PIS, ALIQ_COFINS, VL_COFINS, VL_BC_PREV, VL_PREV;
};
using TRegistroA025List = TRegistros<TRegistroA025>;

// A030: intermediary of the service.
class TRegistroA030 {
public:
    QString CNPJ, CPF, COD_MUN, IM;
    Currency VL_SUB, VL_BC_ISS_SUB, VL_ISS_SUB;
};
using TRegistroA030List = TRegistros<TRegistroA030>;

// A035: goods of a service invoice.
class TRegistroA035 {
public:
    Currency VL_MERC, VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ST, VL_ST, VL_IPI;
    TRegistroA040List RegistroA040;
};
using TRegistroA035List = TRegistros<TRegistroA035>;

// A055: instalment of a credit title.
class TRegistroA055 : public TParcela {};
using TRegistroA055List = TRegistros<TRegistroA055>;

// A050: credit title.
class TRegistroA050 : public TTituloCredito {
public:
    TRegistroA055List RegistroA055;
};
using TRegistroA050List = TRegistros<TRegistroA050>;

// A200 and A310: item of a service document.
class TRegistroA200 {
public:
    QString NUM_ITEM, COD_ITEM;
    double VL_UNIT = 0, QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I;
    QString CTISS;
    Currency VL_BC_ISS_I, ALIQ_ISS, VL_ISS_I;
};
using TRegistroA200List = TRegistros<TRegistroA200>;

// A020: invoice of services.
class TRegistroA020 {
public:
    TAC3505TipoOperacao IND_OPER = toperEntradaAquisicao;
    TAC3505Emitente IND_EMIT = emitEmissaoPropria;
    QString COD_PART, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString SER, SUB, NUM_DOC;
    QDateTime DT_DOC;
    TAC3505CodFiscalPrestServico CFPS = cfps8001;
    QString COD_MUN_SERV, COD_NAT;
    Currency VL_DOC;
    TAC3505TipoPagamento IND_PGTO = tpVista;
    Currency VL_SUB_TOT, VL_DESC, VL_SERV, VL_MAT_PROP, VL_MAT_TERC, VL_DA, VL_BC_ISS, VL_ISS, VL_BC_ISS_RT,
        VL_ISS_RT;
    QString COD_INF_OBS;
    TRegistroA025List RegistroA025;
    TRegistroA030List RegistroA030;
    TRegistroA035List RegistroA035;
    TRegistroA050List RegistroA050;
    TRegistroA200List RegistroA200;
};
using TRegistroA020List = TRegistros<TRegistroA020>;

class TRegistroA310 : public TRegistroA200 {};
using TRegistroA310List = TRegistros<TRegistroA310>;

// A300: simplified service invoice.
class TRegistroA300 {
public:
    QString CPF, CNPJ, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString SER, SUB, NUM_DOC;
    QDateTime DT_DOC;
    TAC3505CodFiscalPrestServico CFPS = cfps8001;
    Currency VL_DOC, VL_DESC, VL_SERV, VL_MAT_PROP, VL_DA, VL_BC_ISS, VL_ISS;
    QString COD_INF_OBS;
    TRegistroA310List RegistroA310;
};
using TRegistroA300List = TRegistros<TRegistroA300>;

// A330: item of a summary of service documents.
class TRegistroA330 {
public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_BC_ISS_I, ALIQ_ISS, VL_ISS_I;
};
using TRegistroA330List = TRegistros<TRegistroA330>;

// A320: summary of service documents.
class TRegistroA320 {
public:
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    QDateTime DT_DOC;
    TAC3505CodFiscalPrestServico CFPS = cfps8001;
    int QTD_CANC = 0;
    Currency VL_DOC, VL_DESC, VL_SERV, VL_MAT_PROP, VL_DA, VL_BC_ISS, VL_ISS;
    TRegistroA330List RegistroA330;
};
using TRegistroA320List = TRegistros<TRegistroA320>;

// A360: item of a fiscal-printer service coupon.
class TRegistroA360 {
public:
    QString NUM_ITEM, COD_ITEM;
    double VL_UNIT = 0, QTD = 0, QTD_CANC = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I, VL_CANC_I, VL_ACMO_I;
    QString CTISS;
    Currency VL_BC_ISS_I, ALIQ_ISS, VL_ISS_I, VL_ISEN_ISS_I, VL_NT_ISS_I, VL_RT_ISS_I;
};
using TRegistroA360List = TRegistros<TRegistroA360>;

// A350: fiscal-printer service coupon.
class TRegistroA350 {
public:
    QString CPF, CNPJ, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString ECF_CX, ECF_FAB, CRO, CRZ, NUM_DOC;
    QDateTime DT_DOC;
    TAC3505CodFiscalPrestServico CFPS = cfps8001;
    Currency VL_DOC, VL_CANC_ISS, VL_CANC_ICMS, VL_CANC, VL_DESC_ISS, VL_DESC_ICMS, VL_DESC, VL_ACMO_ISS,
        VL_ACMO_ICMS, VL_ACMO, VL_BC_ISS, VL_ISS, VL_ISEN_ISS, VL_NT_ISS, VL_RT_ISS;
    TRegistroA360List RegistroA360;
};
using TRegistroA350List = TRegistros<TRegistroA350>;

// A380: item of a summary of fiscal-printer service coupons.
class TRegistroA380 {
public:
    QString COD_ITEM;
    double QTD = 0, QTD_CANC_IT = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I, VL_CANC_I, VL_ACMO_I, VL_BC_ISS_I, ALIQ_ISS, VL_ISS_I, VL_ISEN_ISS_I,
        VL_NT_ISS_I, VL_RT_ISS_I;
};
using TRegistroA380List = TRegistros<TRegistroA380>;

// A370: summary of fiscal-printer service coupons.
class TRegistroA370 {
public:
    QString COD_MOD, ECF_CX, ECF_FAB, CRO, CRZ, NUM_DOC_INI, NUM_DOC_FIN;
    QDateTime DT_DOC;
    int QTD_CANC = 0;
    Currency VL_DOC, VL_CANC_ISS, VL_CANC, VL_DESC_ISS, VL_DESC, VL_ACMO_ISS, VL_ACMO, VL_BC_ISS, VL_ISS,
        VL_ISEN_ISS, VL_NT_ISS, VL_RT_ISS;
    TRegistroA380List RegistroA380;
};
using TRegistroA370List = TRegistros<TRegistroA370>;

// A001: opens block A, without data until the caller says otherwise.
class TRegistroA001 : public TOpenBlocos {
public:
    TRegistroA001() : TOpenBlocos(imovSemDados) {}
    QString COD_MUN;
    TRegistroA020List RegistroA020;
    TRegistroA300List RegistroA300;
    TRegistroA320List RegistroA320;
    TRegistroA350List RegistroA350;
    TRegistroA370List RegistroA370;
};

// A990: lines of block A.
class TRegistroA990 {
public:
    int QTD_LIN_A = 0;
};

}  // namespace AtoCotepe35

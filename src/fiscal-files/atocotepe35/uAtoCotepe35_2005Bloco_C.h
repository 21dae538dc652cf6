#pragma once

#include "uAtoCotepe35_2005.h"

// Records of block C of the Ato COTEPE/ICMS 35/05 file: documents of goods (ICMS). Only
// C005, C020, C550, C555, C600 and C605 have lines; the other records are held: they can
// be created and filled, but the file never carries them.
namespace AtoCotepe35 {

// C005: state-specific register.
class TRegistroC005 {
public:
    QString UF, REG_NOM;
    int CAMPO_INI = 0;
    int QTD_CAMPO = 0;
};
using TRegistroC005List = TRegistros<TRegistroC005>;

// C035 (held): instalment of a credit title.
class TRegistroC035 : public TParcela {};
using TRegistroC035List = TRegistros<TRegistroC035>;

// C030 (held): credit title of an invoice.
class TRegistroC030 : public TTituloCredito {
public:
    TRegistroC035List RegistroC035;
};
using TRegistroC030List = TRegistros<TRegistroC030>;

// C040 (held): services and withholdings of an invoice.
class TRegistroC040 {
public:
    Currency VL_SERV_NT, VL_BC_ISS, VL_ISS, VL_BC_IRRF, ALIQ_IRRF, VL_IRRF, VL_BC_PREV, VL_PREV;
};
using TRegistroC040List = TRegistros<TRegistroC040>;

// C050 (held): PIS and COFINS of an invoice.
class TRegistroC050 {
public:
    Currency ALIQ_PIS, VL_PIS, ALIQ_COFINS, VL_COFINS;
};
using TRegistroC050List = TRegistros<TRegistroC050>;

// C060 (held): import document.
class TRegistroC060 {
public:
    int NUM_DI_DSI = 0;
    QDateTime DT_REG, DT_DES;
    Currency VL_MERC, VL_PIS, VL_COFINS, VL_ADU, VL_ADU_ICMS, VL_IOF, VL_II, VL_BC_IMP_IPI, VL_IPI, VL_BC_IMP_ICMS,
        VL_ICMS;
};
using TRegistroC060List = TRegistros<TRegistroC060>;

// C200 (held): poverty-fund part.
class TRegistroC200 {
public:
    Currency VL_FCP;
    int IND_F0 = 0;
};
using TRegistroC200List = TRegistros<TRegistroC200>;

// C255 (held): collection and delivery of a transport.
class TRegistroC255 : public TColetaEntrega {};
using TRegistroC255List = TRegistros<TRegistroC255>;

// C260 (held): further vehicle of a transport.
class TRegistroC260 {
public:
    QString VEIC_ID, UF_VEIC, NUM;
    double PESO_BRT = 0, PESO_LIQ = 0;
};
using TRegistroC260List = TRegistros<TRegistroC260>;

// C250 (held): volumes transported.
class TRegistroC250 {
public:
    QString COD_PART, VEIC_ID, UF_VEIC;
    int QTD_VOL = 0;
    QString ESPECIE, MARCA, NUM;
    double PESO_BRT = 0, PESO_LIQ = 0;
    TRegistroC255List RegistroC255;
    TRegistroC260List RegistroC260;
};
using TRegistroC250List = TRegistros<TRegistroC250>;

// C305 (held): complementary description of an item.
class TRegistroC305 {
public:
    QString DESCR_COMPL;
};
using TRegistroC305List = TRegistros<TRegistroC305>;

// C310 (held): ISS of an item.
class TRegistroC310 {
public:
    Currency VL_BC_ISS_I, ALIQ_ISS, VL_ISS_I;
};
using TRegistroC310List = TRegistros<TRegistroC310>;

// C315 (held): medicine.
class TRegistroC315 {
public:
    QString LOTE_MED;
    QDateTime DT_VAL;
    TAC3505BaseCalculoProdFarmaceutico IND_MED = bcPrecoTabeladoOuMaximo;
    Currency VL_TAB_MAX;
};
using TRegistroC315List = TRegistros<TRegistroC315>;

// C320 (held): firearm.
class TRegistroC320 {
public:
    TAC3505IndicadorTipoArmaFogo IND_ARM = itpArmaUsoPermitido;
    QString NUM_ARM, NUM_CANO, DESCR_COMPL;
};
using TRegistroC320List = TRegistros<TRegistroC320>;

// C325 (held): new vehicle.
class TRegistroC325 {
public:
    TAC3505TipoOperacaoVeiculo IND_VEIC_OPER = tovVendaConcessionaria;
    QString CNPJ, CPF, UF, IE, CHASSI_VEIC;
};
using TRegistroC325List = TRegistros<TRegistroC325>;

// C300 (held): item of an invoice.
class TRegistroC300 {
public:
    int NUM_ITEM = 0;
    QString COD_ITEM;
    double VL_UNIT = 0, QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I;
    TAC3505IndMovRealSimbol IND_MOV = imovReal;
    QString COD_NCM, EX_NCM, EX_II, CST, CFOP;
    Currency VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I, VL_BC_ST_I, ALIQ_ST, VL_ST_I;
    TAC3505CodigoTributacaoIPI CTIPI = ctIpiEntradaRecuperacaCredito;
    Currency VL_BC_IPI, ALIQ_IPI, VL_IPI_I;
    TRegistroC305List RegistroC305;
    TRegistroC310List RegistroC310;
    TRegistroC315List RegistroC315;
    TRegistroC320List RegistroC320;
    TRegistroC325List RegistroC325;
};
using TRegistroC300List = TRegistros<TRegistroC300>;

// C020: invoice of model 1 or NF-e. VL_DESC, VL_MERC and IND_FRT, and the child records,
// are held only.
class TRegistroC020 {
public:
    TAC3505TipoOperacao IND_OPER = toperEntradaAquisicao;
    TAC3505Emitente IND_EMIT = emitEmissaoPropria;
    QString COD_PART, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString SER, NUM_DOC;
    QDateTime DT_DOC, DT_E_S;
    QString COD_NAT;
    Currency VL_DOC;
    TAC3505TipoPagamento IND_PGTO = tpVista;
    Currency VL_DESC, VL_MERC;
    TAC3505TipoFrete IND_FRT = tfEmitente;
    Currency VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ST, VL_ST, VL_IPI;
    QString COD_INF_OBS;
    TRegistroC030List RegistroC030;
    TRegistroC040List RegistroC040;
    TRegistroC050List RegistroC050;
    TRegistroC060List RegistroC060;
    TRegistroC200List RegistroC200;
    TRegistroC250List RegistroC250;
    TRegistroC300List RegistroC300;
};
using TRegistroC020List = TRegistros<TRegistroC020>;

// C555: item of a consumer invoice.
class TRegistroC555 {
public:
    int NUM_ITEM = 0;
    QString COD_ITEM;
    double VL_UNIT = 0, QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I;
    QString CST, CFOP;
    Currency VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I;
};
using TRegistroC555List = TRegistros<TRegistroC555>;

// C550: consumer invoice of model 2.
class TRegistroC550 {
public:
    QString CPF, CNPJ, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString SER, SUB, NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC, VL_DESC, VL_MERC, VL_BC_ICMS, VL_ICMS;
    QString COD_INF_OBS;
    TRegistroC555List RegistroC555;
};
using TRegistroC550List = TRegistros<TRegistroC550>;

// C575 (held): item of a summary of consumer invoices.
class TRegistroC575 {
public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    QString CST, CFOP;
    Currency VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I;
};
using TRegistroC575List = TRegistros<TRegistroC575>;

// C570 (held): summary of consumer invoices.
class TRegistroC570 {
public:
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    int QTD_CANC = 0;
    QDateTime DT_DOC;
    Currency VL_DOC, VL_BC_ICMS, VL_ICMS;
    TRegistroC575List RegistroC575;
};
using TRegistroC570List = TRegistros<TRegistroC570>;

// C580 (held): goods of the summaries of consumer invoices.
class TRegistroC580 {
public:
    QString COD_ITEM;
    double QTD = 0;
    int QTD_CANC = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I, VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I;
};
using TRegistroC580List = TRegistros<TRegistroC580>;

// C605: item of a fiscal-printer coupon.
class TRegistroC605 {
public:
    int NUM_ITEM = 0;
    QString COD_ITEM;
    double VL_UNIT = 0, QTD = 0, QTD_CANC_I = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I, VL_CANC_I, VL_ACMO_I, VL_ISS_I;
    QString CST, CFOP;
    Currency VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I, VL_ISEN_I, VL_NT_I, VL_ST_I;
};
using TRegistroC605List = TRegistros<TRegistroC605>;

// C600: fiscal-printer coupon.
class TRegistroC600 {
public:
    QString CPF, CNPJ, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString ECF_CX, ECF_FAB, CRO, CRZ, NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC, VL_CANC_ISS, VL_CANC_ICMS, VL_CANC, VL_DESC_ISS, VL_DESC_ICMS, VL_DESC, VL_ACMO_ISS,
        VL_ACMO_ICMS, VL_ACMO, VL_ISS, VL_BC_ICMS, VL_ICMS, VL_ISEN, VL_NT, VL_ST;
    TRegistroC605List RegistroC605;
};
using TRegistroC600List = TRegistros<TRegistroC600>;

// C625 (held): item of a summary of fiscal-printer coupons; C640 (held) has its fields.
class TRegistroC625 {
public:
    QString COD_ITEM;
    double QTD = 0, QTD_CANC_I = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I, VL_CANC_I, VL_ACMO_I, VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I, VL_ISEN_I, VL_NT_I,
        VL_ST_I;
};
using TRegistroC625List = TRegistros<TRegistroC625>;

class TRegistroC640 : public TRegistroC625 {};
using TRegistroC640List = TRegistros<TRegistroC640>;

// C620 (held): summary of fiscal-printer coupons.
class TRegistroC620 {
public:
    QString COD_MOD, ECF_CX, ECF_FAB, CRO, CRZ, NUM_DOC_INI, NUM_DOC_FIN;
    QDateTime DT_DOC;
    int QTD_CANC = 0;
    Currency VL_DOC, VL_CANC_ICMS, VL_CANC, VL_DESC_ICMS, VL_DESC, VL_ACMO_ICMS, VL_ACMO, VL_BC_ICMS, VL_ICMS,
        VL_ISEN, VL_NT, VL_ST;
    TRegistroC625List RegistroC625;
};
using TRegistroC620List = TRegistros<TRegistroC620>;

// C705 (held): complement of an electricity bill.
class TRegistroC705 {
public:
    QString COD_UNC;
    TAC3505TipoLigacaoEletrica IND_LIG = tleMonofasico;
    TAC3505InicadorGrupoTensao IND_KV = igtA1AltaTensao;
    int PER_FISCAL = 0;
    QDateTime DT_INI_CONS, DT_FIN_CONS, DT_LEIT;
    int DEM_PTA = 0, DEM_FPTA = 0, CONS = 0;
};
using TRegistroC705List = TRegistros<TRegistroC705>;

// C750 (held): item of a utility bill.
class TRegistroC750 {
public:
    int NUM_ITEM = 0;
    QString COD_ITEM, COD_CLASS;
    double VL_UNIT = 0, QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I;
    QString CST, CFOP;
    Currency VL_BC_ICMS_I, ALIQ_ICMS, VL_ICMS_I;
    TAC3505TipoReceita IND_REC = trPropria;
    QString CNPJ, CPF, UF, IE;
};
using TRegistroC750List = TRegistros<TRegistroC750>;

// C700 (held): utility bill.
class TRegistroC700 {
public:
    TAC3505TipoOperacao IND_OPER = toperEntradaAquisicao;
    TAC3505Emitente IND_EMIT = emitEmissaoPropria;
    QString COD_PART, COD_MOD;
    TAC3505SituacaoDocto COD_SIT = sdctoRegular;
    QString SER, SUB, COD_CONS, NUM_DOC;
    QDateTime DT_DOC, DT_E_S;
    QString COD_NAT;
    Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF_OBS;
    TRegistroC705List RegistroC705;
    TRegistroC750List RegistroC750;
};
using TRegistroC700List = TRegistros<TRegistroC700>;

// C775 (held): item of a summary of utility bills.
class TRegistroC775 {
public:
    int NUM_ITEM = 0;
    QString COD_ITEM, COD_CLASS;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC_I;
    QString CST, CFOP;
    Currency ALIQ_ICMS, VL_BC_ICMS_I, VL_ICMS_I;
};
using TRegistroC775List = TRegistros<TRegistroC775>;

// C770 (held): summary of utility bills.
class TRegistroC770 {
public:
    QString COD_MOD, COD_MUN, SER, SUB, COD_CONS;
    int QTD_CONS = 0, QTD_CANC = 0;
    QDateTime DT_DOC;
    Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, CONS;
    TRegistroC775List RegistroC775;
};
using TRegistroC770List = TRegistros<TRegistroC770>;

// C001: opens block C, without data until the caller says otherwise.
class TRegistroC001 : public TOpenBlocos {
public:
    TRegistroC001() : TOpenBlocos(imovSemDados) {}
    TRegistroC005List RegistroC005;
    TRegistroC020List RegistroC020;
    TRegistroC550List RegistroC550;
    TRegistroC570List RegistroC570;
    TRegistroC580List RegistroC580;
    TRegistroC600List RegistroC600;
    TRegistroC620List RegistroC620;
    TRegistroC640List RegistroC640;
    TRegistroC700List RegistroC700;
    TRegistroC770List RegistroC770;
};

// C990: lines of block C.
class TRegistroC990 {
public:
    int QTD_LIN_C = 0;
};

}  // namespace AtoCotepe35

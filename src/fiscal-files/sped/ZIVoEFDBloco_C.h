#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block C of the SPED Fiscal file: the documents of goods. A record owns its
// child lists; a list owns its records. Amounts are Currency, the quantities written with
// three or more decimals double.

class TRegistroC100;

// C101: complement of the interstate sale to a final consumer (DIFAL, FCP).
class TRegistroC101 {
public:
    Currency VL_FCP_UF_DEST;
    Currency VL_ICMS_UF_DEST;
    Currency VL_ICMS_UF_REM;
};
using TRegistroC101List = TRegistrosSPED<TRegistroC101>;

// C105: operation with ICMS-ST due to the state of destination.
class TRegistroC105 {
public:
    TZIVoIndOperST OPER = toCombustiveisLubrificantes;
    QString UF;
};
class TRegistroC105List : public TRegistrosSPED<TRegistroC105> {
public:
    // A new record under the C100 given (which it does not keep).
    TRegistroC105& New(TRegistroC100& /*Pai*/) { return TRegistrosSPED<TRegistroC105>::New(); }
};

// C111: a legal process of the complementary information.
class TRegistroC111 {
public:
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
};
using TRegistroC111List = TRegistrosSPED<TRegistroC111>;

// C112: a collection document of the complementary information.
class TRegistroC112 {
public:
    TZIVoDoctoArrecada COD_DA = daEstadualArrecadacao;
    QString UF;
    QString NUM_DA;
    QString COD_AUT;
    Currency VL_DA;
    QDateTime DT_VCTO;
    QDateTime DT_PGTO;
};
using TRegistroC112List = TRegistrosSPED<TRegistroC112>;

// C113: a referenced document.
class TRegistroC113 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString CHV_DOCe;
};
using TRegistroC113List = TRegistrosSPED<TRegistroC113>;

// C114: a fiscal-printer coupon referenced by the document.
class TRegistroC114 {
public:
    QString COD_MOD;
    QString ECF_FAB;
    QString ECF_CX;
    QString NUM_DOC;
    QDateTime DT_DOC;
};
using TRegistroC114List = TRegistrosSPED<TRegistroC114>;

// C115: the places of collection and delivery.
class TRegistroC115 {
public:
    TZIVoTipoTransporte IND_CARGA = ttRodoviario;
    QString CNPJ_COL;
    QString IE_COL;
    QString CPF_COL;
    QString COD_MUN_COL;
    QString CNPJ_ENTG;
    QString IE_ENTG;
    QString CPF_ENTG;
    QString COD_MUN_ENTG;
};
using TRegistroC115List = TRegistrosSPED<TRegistroC115>;

// C116: an electronic coupon (SAT) referenced by the document.
class TRegistroC116 {
public:
    QString COD_MOD;
    QString NR_SAT;
    QString CHV_CFE;
    QString NUM_CFE;
    QDateTime DT_DOC;
};
using TRegistroC116List = TRegistrosSPED<TRegistroC116>;

// C110: complementary information of the document.
class TRegistroC110 {
public:
    QString COD_INF;
    QString TXT_COMPL;
    TRegistroC111List RegistroC111;
    TRegistroC112List RegistroC112;
    TRegistroC113List RegistroC113;
    TRegistroC114List RegistroC114;
    TRegistroC115List RegistroC115;
    TRegistroC116List RegistroC116;
};
using TRegistroC110List = TRegistrosSPED<TRegistroC110>;

// C120: an import operation.
class TRegistroC120 {
public:
    TZIVoDoctoImporta COD_DOC_IMP = diImportacao;
    QString NUM_DOC__IMP;
    Currency PIS_IMP;
    Currency COFINS_IMP;
    QString NUM_ACDRAW;
};
using TRegistroC120List = TRegistrosSPED<TRegistroC120>;

// C130: ISSQN, IRRF and social security of the document.
class TRegistroC130 {
public:
    Currency VL_SERV_NT;
    Currency VL_BC_ISSQN;
    Currency VL_ISSQN;
    Currency VL_BC_IRRF;
    Currency VL_IRRF;
    Currency VL_BC_PREV;
    Currency VL_PREV;
};
using TRegistroC130List = TRegistrosSPED<TRegistroC130>;

// C141: an instalment of the credit title.
class TRegistroC141 {
public:
    QString NUM_PARC;
    QDateTime DT_VCTO;
    Currency VL_PARC;
};
using TRegistroC141List = TRegistrosSPED<TRegistroC141>;

// C140: the credit title of the document.
class TRegistroC140 {
public:
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    TZIVoTipoTitulo IND_TIT = tcDuplicata;
    QString DESC_TIT;
    QString NUM_TIT;
    int QTD_PARC = 0;
    Currency VL_TIT;
    TRegistroC141List RegistroC141;
};
using TRegistroC140List = TRegistrosSPED<TRegistroC140>;

// C160: the carrier's volumes.
class TRegistroC160 {
public:
    QString COD_PART;
    QString VEIC_ID;
    int QTD_VOL = 0;
    Currency PESO_BRT;
    Currency PESO_LIQ;
    QString UF_ID;
};
using TRegistroC160List = TRegistrosSPED<TRegistroC160>;

// C165: a fuel operation's carriage.
class TRegistroC165 {
public:
    QString COD_PART;
    QString VEIC_ID;
    QString COD_AUT;
    QString NR_PASSE;
    QString HORA;
    QString TEMPER;
    int QTD_VOL = 0;
    Currency PESO_BRT;
    Currency PESO_LIQ;
    QString NOM_MOT;
    QString CPF;
    QString UF_ID;
};
using TRegistroC165List = TRegistrosSPED<TRegistroC165>;

// C171: fuel stored per tank.
class TRegistroC171 {
public:
    QString NUM_TANQUE;
    double QTDE = 0;
};
using TRegistroC171List = TRegistrosSPED<TRegistroC171>;

// C172: ISSQN of the item.
class TRegistroC172 {
public:
    Currency VL_BC_ISSQN;
    Currency ALIQ_ISSQN;
    Currency VL_ISSQN;
};
using TRegistroC172List = TRegistrosSPED<TRegistroC172>;

// C173: a medicine.
class TRegistroC173 {
public:
    QString LOTE_MED;
    double QTD_ITEM = 0;
    QDateTime DT_FAB;
    QDateTime DT_VAL;
    TZIVoTipoBaseMedicamento IND_MED = bmCalcTabeladoSugerido;
    TZIVoTipoProduto TP_PROD = tpSimilar;
    Currency VL_TAB_MAX;
};
using TRegistroC173List = TRegistrosSPED<TRegistroC173>;

// C174: a firearm.
class TRegistroC174 {
public:
    TZIVoTipoArmaFogo IND_ARM = tafPermitido;
    QString NUM_ARM;
    QString DESCR_COMPL;
};
using TRegistroC174List = TRegistrosSPED<TRegistroC174>;

// C175: a new vehicle.
class TRegistroC175 {
public:
    TZIVoIndVeicOper IND_VEIC_OPER = tovVendaPConcess;
    QString CNPJ;
    QString UF;
    QString CHASSI_VEIC;
};
using TRegistroC175List = TRegistrosSPED<TRegistroC175>;

// C176: refund of ICMS-ST.
class TRegistroC176 {
public:
    QString COD_MOD_ULT_E;
    QString NUM_DOC_ULT_E;
    QString SER_ULT_E;
    QDateTime DT_ULT_E;
    QString COD_PART_ULT_E;
    double QUANT_ULT_E = 0;
    double VL_UNIT_ULT_E = 0;
    double VL_UNIT_BC_ST = 0;
    QString CHAVE_NFE_ULT_E;
    QString NUM_ITEM_ULT_E;
    Currency VL_UNIT_BC_ICMS_ULT_E;
    Currency ALIQ_ICMS_ULT_E;
    Currency VL_UNIT_LIMITE_BC_ICMS_ULT_E;
    Currency VL_UNIT_ICMS_ULT_E;
    Currency ALIQ_ST_ULT_E;
    Currency VL_UNIT_RES;
    QString COD_RESP_RET;
    TZIVoMotivoRessarcimento COD_MOT_RES = tmrVendaOutraUF;
    QString CHAVE_NFE_RET;
    QString COD_PART_NFE_RET;
    QString SER_NFE_RET;
    QString NUM_NFE_RET;
    QString ITEM_NFE_RET;
    QString COD_DA;
    QString NUM_DA;
    Currency VL_UNIT_RES_FCP_ST;
};
using TRegistroC176List = TRegistrosSPED<TRegistroC176>;

// C177: IPI seal or item code of the item.
class TRegistroC177 {
public:
    QString COD_SELO_IPI;
    Currency QT_SELO_IPI;
    QString COD_INF_ITEM;
};
using TRegistroC177List = TRegistrosSPED<TRegistroC177>;

// C178: IPI by unit.
class TRegistroC178 {
public:
    QString CL_ENQ;
    Currency VL_UNID;
    double QUANT_PAD = 0;
};
using TRegistroC178List = TRegistrosSPED<TRegistroC178>;

// C179: ICMS-ST details of the item.
class TRegistroC179 {
public:
    Currency BC_ST_ORIG_DEST;
    Currency ICMS_ST_REP;
    Currency ICMS_ST_COMPL;
    Currency BC_RET;
    Currency ICMS_RET;
};
using TRegistroC179List = TRegistrosSPED<TRegistroC179>;

// C170: an item of the document.
class TRegistroC170 {
public:
    QString NUM_ITEM;
    QString COD_ITEM;
    QString DESCR_COMPL;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    TZIVoIndMovFisica IND_MOV = mfSim;
    QString CST_ICMS;
    QString CFOP;
    QString COD_NAT;
    Currency VL_BC_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency ALIQ_ST;
    Currency VL_ICMS_ST;
    TZIVoApuracaoIPI IND_APUR = iaMensal;
    QString CST_IPI;
    QString COD_ENQ;
    Currency VL_BC_IPI;
    Currency ALIQ_IPI;
    Currency VL_IPI;
    QString CST_PIS;
    Currency VL_BC_PIS;
    Currency ALIQ_PIS_PERC;
    double QUANT_BC_PIS = 0;
    double ALIQ_PIS_R = 0;
    Currency VL_PIS;
    QString CST_COFINS;
    Currency VL_BC_COFINS;
    Currency ALIQ_COFINS_PERC;
    double QUANT_BC_COFINS = 0;
    double ALIQ_COFINS_R = 0;
    Currency VL_COFINS;
    QString COD_CTA;
    Currency VL_ABAT_NT;
    TRegistroC171List RegistroC171;
    TRegistroC172List RegistroC172;
    TRegistroC173List RegistroC173;
    TRegistroC174List RegistroC174;
    TRegistroC175List RegistroC175;
    TRegistroC176List RegistroC176;
    TRegistroC177List RegistroC177;
    TRegistroC178List RegistroC178;
    TRegistroC179List RegistroC179;
};
using TRegistroC170List = TRegistrosSPED<TRegistroC170>;

// C191: FCP of the analytic total.
class TRegistroC191 {
public:
    Currency VL_FCP_OP;
    Currency VL_FCP_ST;
    Currency VL_FCP_RET;
};
using TRegistroC191List = TRegistrosSPED<TRegistroC191>;

// C190: analytic total by tax situation, operation code and rate.
class TRegistroC190 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_RED_BC;
    Currency VL_IPI;
    QString COD_OBS;
    TRegistroC191List RegistroC191;
};
using TRegistroC190List = TRegistrosSPED<TRegistroC190>;

// C197: an adjustment from the tax document.
class TRegistroC197 {
public:
    QString COD_AJ;
    QString DESCR_COMPL_AJ;
    QString COD_ITEM;
    Currency VL_BC_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_ICMS;
    Currency VL_OUTROS;
};
using TRegistroC197List = TRegistrosSPED<TRegistroC197>;

// C195: an observation of the tax document.
class TRegistroC195 {
public:
    QString COD_OBS;
    QString TXT_COMPL;
    TRegistroC197List RegistroC197;
};
using TRegistroC195List = TRegistrosSPED<TRegistroC195>;

// C100: a document of goods (models 01, 1B, 04, 55, 65).
class TRegistroC100 {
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
    QDateTime DT_E_S;
    Currency VL_DOC;
    TZIVoIndPgto IND_PGTO = tpVista;
    Currency VL_DESC;
    Currency VL_ABAT_NT;
    Currency VL_MERC;
    TZIVoIndFrt IND_FRT = tfPorContaEmitente;
    Currency VL_FRT;
    Currency VL_SEG;
    Currency VL_OUT_DA;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_IPI;
    Currency VL_PIS;
    Currency VL_COFINS;
    Currency VL_PIS_ST;
    Currency VL_COFINS_ST;
    TRegistroC101List RegistroC101;
    TRegistroC105List RegistroC105;
    TRegistroC110List RegistroC110;
    TRegistroC120List RegistroC120;
    TRegistroC130List RegistroC130;
    TRegistroC140List RegistroC140;
    TRegistroC160List RegistroC160;
    TRegistroC165List RegistroC165;
    TRegistroC170List RegistroC170;
    TRegistroC190List RegistroC190;
    TRegistroC195List RegistroC195;
};
using TRegistroC100List = TRegistrosSPED<TRegistroC100>;

// C310: a cancelled manual note of the summary.
class TRegistroC310 {
public:
    QString NUM_DOC_CANC;
};
using TRegistroC310List = TRegistrosSPED<TRegistroC310>;

// C321: an item of the analytic total of manual notes.
class TRegistroC321 {
public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_PIS;
    Currency VL_COFINS;
};
using TRegistroC321List = TRegistrosSPED<TRegistroC321>;

// C320: analytic total of the manual notes' summary.
class TRegistroC320 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_RED_BC;
    QString COD_OBS;
    TRegistroC321List RegistroC321;
};
using TRegistroC320List = TRegistrosSPED<TRegistroC320>;

// C300: daily summary of manual consumer notes.
class TRegistroC300 {
public:
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
    QDateTime DT_DOC;
    Currency VL_DOC;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
    TRegistroC310List RegistroC310;
    TRegistroC320List RegistroC320;
};
using TRegistroC300List = TRegistrosSPED<TRegistroC300>;

// C370: an item of a manual consumer note.
class TRegistroC370 {
public:
    QString NUM_ITEM;
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
};
using TRegistroC370List = TRegistrosSPED<TRegistroC370>;

// C390: analytic total of a manual consumer note.
class TRegistroC390 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_RED_BC;
    QString COD_OBS;
};
using TRegistroC390List = TRegistrosSPED<TRegistroC390>;

// C350: a manual consumer note.
class TRegistroC350 {
public:
    QString SER;
    QString SUB_SER;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString CNPJ_CPF;
    Currency VL_MERC;
    Currency VL_DOC;
    Currency VL_DESC;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
    TRegistroC370List RegistroC370;
    TRegistroC390List RegistroC390;
};
using TRegistroC350List = TRegistrosSPED<TRegistroC350>;

// C410: PIS and COFINS of the fiscal printer's day.
class TRegistroC410 {
public:
    Currency VL_PIS;
    Currency VL_COFINS;
};
using TRegistroC410List = TRegistrosSPED<TRegistroC410>;

// C425: an item of a partial totaliser.
class TRegistroC425 {
public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_PIS;
    Currency VL_COFINS;
};
using TRegistroC425List = TRegistrosSPED<TRegistroC425>;

// C420: a partial totaliser of the Reducao Z.
class TRegistroC420 {
public:
    QString COD_TOT_PAR;
    Currency VLR_ACUM_TOT;
    int NR_TOT = 0;
    QString DESCR_NR_TOT;
    TRegistroC425List RegistroC425;
};
using TRegistroC420List = TRegistrosSPED<TRegistroC420>;

// C465: an electronic coupon of the coupon.
class TRegistroC465 {
public:
    QString CHV_CFE;
    QString NUM_CCF;
};
using TRegistroC465List = TRegistrosSPED<TRegistroC465>;

// C470: an item of a coupon.
class TRegistroC470 {
public:
    QString COD_ITEM;
    double QTD = 0;
    double QTD_CANC = 0;
    QString UNID;
    Currency VL_ITEM;
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_PIS;
    Currency VL_COFINS;
};
using TRegistroC470List = TRegistrosSPED<TRegistroC470>;

// C460: a coupon of the fiscal printer.
class TRegistroC460 {
public:
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString CPF_CNPJ;
    QString NOM_ADQ;
    TRegistroC470List RegistroC470;
    TRegistroC465List RegistroC465;
};
using TRegistroC460List = TRegistrosSPED<TRegistroC460>;

// C490: analytic total of the fiscal printer's day.
class TRegistroC490 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    QString COD_OBS;
};
using TRegistroC490List = TRegistrosSPED<TRegistroC490>;

// C405: a Reducao Z.
class TRegistroC405 {
public:
    QDateTime DT_DOC;
    int CRO = 0;
    int CRZ = 0;
    int NUM_COO_FIN = 0;
    Currency GT_FIN;
    Currency VL_BRT;
    TRegistroC410List RegistroC410;
    TRegistroC420List RegistroC420;
    TRegistroC460List RegistroC460;
    TRegistroC490List RegistroC490;
};
using TRegistroC405List = TRegistrosSPED<TRegistroC405>;

// C400: a fiscal printer.
class TRegistroC400 {
public:
    QString COD_MOD;
    QString ECF_MOD;
    QString ECF_FAB;
    QString ECF_CX;
    TRegistroC405List RegistroC405;
};

class TRegistroC400List : public TRegistrosSPED<TRegistroC400> {
public:
    // Whether a C400 of the list has this ECF_FAB (exact comparison).
    bool LocalizaRegistro(const QString& pECF_FAB) const;
};

// C495: period summary of the fiscal printer's items.
class TRegistroC495 {
public:
    Currency ALIQ_ICMS;
    QString COD_ITEM;
    double QTD = 0;
    double QTD_CANC = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    Currency VL_CANC;
    Currency VL_ACMO;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_ISEN;
    Currency VL_NT;
    Currency VL_ICMS_ST;
};
using TRegistroC495List = TRegistrosSPED<TRegistroC495>;

// C510: an item of a utility bill.
class TRegistroC510 {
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
using TRegistroC510List = TRegistrosSPED<TRegistroC510>;

// C590: analytic total of a utility bill.
class TRegistroC590 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_RED_BC;
    QString COD_OBS;
};
using TRegistroC590List = TRegistrosSPED<TRegistroC590>;

// C500: a bill of electricity, water or gas.
class TRegistroC500 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString SUB;
    QString COD_CONS;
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
    TRegistroC510List RegistroC510;
    TRegistroC590List RegistroC590;
};
using TRegistroC500List = TRegistrosSPED<TRegistroC500>;

// C601: a cancelled bill of the daily consolidation.
class TRegistroC601 {
public:
    QString NUM_DOC_CANC;
};
using TRegistroC601List = TRegistrosSPED<TRegistroC601>;

// C610: an item of the daily consolidation.
class TRegistroC610 {
public:
    QString COD_CLASS;
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
};
using TRegistroC610List = TRegistrosSPED<TRegistroC610>;

// C690: analytic total of the daily consolidation.
class TRegistroC690 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_RED_BC;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    QString COD_OBS;
};
using TRegistroC690List = TRegistrosSPED<TRegistroC690>;

// C600: daily consolidation of utility bills.
class TRegistroC600 {
public:
    QString COD_MOD;
    QString COD_MUN;
    QString SER;
    QString SUB;
    QString COD_CONS;
    Currency QTD_CONS;
    Currency QTD_CANC;
    QDateTime DT_DOC;
    Currency VL_DOC;
    Currency VL_DESC;
    Currency CONS;
    Currency VL_FORN;
    Currency VL_SERV_NT;
    Currency VL_TERC;
    Currency VL_DA;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_PIS;
    Currency VL_COFINS;
    TRegistroC601List RegistroC601;
    TRegistroC610List RegistroC610;
    TRegistroC690List RegistroC690;
};
using TRegistroC600List = TRegistrosSPED<TRegistroC600>;

// C791: ICMS-ST by state of the analytic total.
class TRegistroC791 {
public:
    QString UF;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
};
using TRegistroC791List = TRegistrosSPED<TRegistroC791>;

// C790: analytic total of the electricity bills' consolidation.
class TRegistroC790 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_ST;
    Currency VL_ICMS_ST;
    Currency VL_RED_BC;
    QString COD_OBS;
    TRegistroC791List RegistroC791;
};
using TRegistroC790List = TRegistrosSPED<TRegistroC790>;

// C700: consolidation of the electricity bills of a fiscal file.
class TRegistroC700 {
public:
    QString COD_MOD;
    QString SER;
    int NRO_ORD_INI = 0;
    int NRO_ORD_FIN = 0;
    QDateTime DT_DOC_INI;
    QDateTime DT_DOC_FIN;
    QString NOM_MEST;
    QString CHV_COD_DIG;
    TRegistroC790List RegistroC790;
};
using TRegistroC700List = TRegistrosSPED<TRegistroC700>;

// C850: analytic total of an electronic coupon.
class TRegistroC850 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    QString COD_OBS;
};
using TRegistroC850List = TRegistrosSPED<TRegistroC850>;

// C800: an electronic coupon (SAT).
class TRegistroC800 {
public:
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString NUM_CFE;
    QDateTime DT_DOC;
    Currency VL_CFE;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString CNPJ_CPF;
    QString NR_SAT;
    QString CHV_CFE;
    Currency VL_DESC;
    Currency VL_MERC;
    Currency VL_OUT_DA;
    Currency VL_ICMS;
    Currency VL_PIS_ST;
    Currency VL_COFINS_ST;
    TRegistroC850List RegistroC850;
};
using TRegistroC800List = TRegistrosSPED<TRegistroC800>;

// C890: analytic total of the electronic coupons of a day.
class TRegistroC890 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    QString COD_OBS;
};
using TRegistroC890List = TRegistrosSPED<TRegistroC890>;

// C860: the electronic coupons of one equipment and day.
class TRegistroC860 {
public:
    QString COD_MOD;
    QString NR_SAT;
    QDateTime DT_DOC;
    QString DOC_INI;
    QString DOC_FIN;
    TRegistroC890List RegistroC890;
};
using TRegistroC860List = TRegistrosSPED<TRegistroC860>;

// C001: opens block C and holds its top-level lists.
class TRegistroC001 : public TOpenBlocos {
public:
    TRegistroC100List RegistroC100;
    TRegistroC300List RegistroC300;
    TRegistroC350List RegistroC350;
    TRegistroC400List RegistroC400;
    TRegistroC495List RegistroC495;
    TRegistroC500List RegistroC500;
    TRegistroC600List RegistroC600;
    TRegistroC700List RegistroC700;
    TRegistroC800List RegistroC800;
    TRegistroC860List RegistroC860;
};

// C990: closes block C with its line count.
class TRegistroC990 {
public:
    int QTD_LIN_C = 0;
};

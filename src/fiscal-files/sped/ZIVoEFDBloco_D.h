#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block D of the SPED Fiscal file: documents of transport and communication
// services. A record owns its child lists; a list owns its records. Amounts, rates,
// quantities and weights are Currency.

// D101: complement of the interstate service to a final consumer (DIFAL, FCP).
class TRegistroD101 {
public:
    Currency VL_FCP_UF_DEST;
    Currency VL_ICMS_UF_DEST;
    Currency VL_ICMS_UF_REM;
};
using TRegistroD101List = TRegistrosSPED<TRegistroD101>;

// D120: the municipalities of origin and destination of the service.
class TRegistroD120 {
public:
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    QString VEIC_ID;
    QString UF_ID;
};
using TRegistroD120List = TRegistrosSPED<TRegistroD120>;

// D110: an item of the transport document.
class TRegistroD110 {
public:
    int NUN_ITEM = 0;
    QString COD_ITEM;
    Currency VL_SERV;
    Currency VL_OUT;
    TRegistroD120List RegistroD120;
};
using TRegistroD110List = TRegistrosSPED<TRegistroD110>;

// D130: road freight complement.
class TRegistroD130 {
public:
    QString COD_PART_CONSG;
    QString COD_PART_RED;
    TZIVoTipoFreteRedespacho IND_FRT_RED = frSemRedespacho;
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    QString VEIC_ID;
    Currency VL_LIQ_FRT;
    Currency VL_SEC_CAT;
    Currency VL_DESP;
    Currency VL_PEDG;
    Currency VL_OUT;
    Currency VL_FRT;
    QString UF_ID;
};
using TRegistroD130List = TRegistrosSPED<TRegistroD130>;

// D140: waterway freight complement.
class TRegistroD140 {
public:
    QString COD_PART_CONSG;
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    TZIVoTipoVeiculo IND_VEIC = tvEmbarcacao;
    QString VEIC_ID;
    TZIVoTipoNavegacao IND_NAV = tnInterior;
    QString VIAGEM;
    Currency VL_FRT_LIQ;
    Currency VL_DESP_PORT;
    Currency VL_DESP_CAR_DESC;
    Currency VL_OUT;
    Currency VL_FRT_BRT;
    Currency VL_FRT_MM;
};
using TRegistroD140List = TRegistrosSPED<TRegistroD140>;

// D150: air freight complement.
class TRegistroD150 {
public:
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    QString VEIC_ID;
    QString VIAGEM;
    TZIVoTipoTarifa IND_TFA = tipExp;
    Currency VL_PESO_TX;
    Currency VL_TX_TERR;
    Currency VL_TX_RED;
    Currency VL_OUT;
    Currency VL_TX_ADV;
};
using TRegistroD150List = TRegistrosSPED<TRegistroD150>;

// D161: the places of collection and delivery of the load.
class TRegistroD161 {
public:
    TZIVoTipoTransporte IND_CARGA = ttRodoviario;
    QString CNPJ_COL;
    QString IE_COL;
    QString COD_MUN_COL;
    QString CNPJ_ENTG;
    QString IE_ENTG;
    QString COD_MUN_ENTG;
};
using TRegistroD161List = TRegistrosSPED<TRegistroD161>;

// D162: a document of the goods carried.
class TRegistroD162 {
public:
    QString COD_MOD;
    QString SER;
    QString NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC;
    Currency VL_MERC;
    int QTD_VOL = 0;
    Currency PESO_BRT;
    Currency PESO_LIQ;
};
using TRegistroD162List = TRegistrosSPED<TRegistroD162>;

// D160: a freight dispatch.
class TRegistroD160 {
public:
    QString DESPACHO;
    QString CNPJ_CPF_REM;
    QString IE_REM;
    QString COD_MUN_ORI;
    QString CNPJ_CPF_DEST;
    QString IE_DEST;
    QString COD_MUN_DEST;
    TRegistroD161List RegistroD161;
    TRegistroD162List RegistroD162;
};
using TRegistroD160List = TRegistrosSPED<TRegistroD160>;

// D170: pipeline freight complement.
class TRegistroD170 {
public:
    QString COD_PART_CONSG;
    QString COD_PART_RED;
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    QString OTM;
    TZIVoNaturezaFrete IND_NAT_FRT = nfNegociavel;
    Currency VL_LIQ_FRT;
    Currency VL_GRIS;
    Currency VL_PDG;
    Currency VL_OUT;
    Currency VL_FRT;
    QString VEIC_ID;
    QString UF_ID;
};
using TRegistroD170List = TRegistrosSPED<TRegistroD170>;

// D180: a modal of multimodal transport.
class TRegistroD180 {
public:
    QString NUM_SEQ;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString CNPJ_EMIT;
    QString UF_EMIT;
    QString IE_EMIT;
    QString COD_MUN_ORIG;
    QString CNPJ_CPF_TOM;
    QString UF_TOM;
    QString IE_TOM;
    QString COD_MUN_DEST;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC;
};
using TRegistroD180List = TRegistrosSPED<TRegistroD180>;

// D190: analytic total of the transport document; CFOP keeps only its digits and letters.
class TRegistroD190 {
public:
    QString CST_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_RED_BC;
    QString COD_OBS;
    // Stored with blanks and "(", ")", ",", "-", ".", "/" removed.
    QString CFOP() const { return FCFOP; }
    void SetCFOP(const QString& Valor);

private:
    QString FCFOP;
};
using TRegistroD190List = TRegistrosSPED<TRegistroD190>;

// D197: an adjustment from the tax document.
class TRegistroD197 {
public:
    QString COD_AJ;
    QString DESCR_COMPL_AJ;
    QString COD_ITEM;
    Currency VL_BC_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_ICMS;
    Currency VL_OUTROS;
};
using TRegistroD197List = TRegistrosSPED<TRegistroD197>;

// D195: an observation of the tax document.
class TRegistroD195 {
public:
    QString COD_OBS;
    QString TXT_COMPL;
    TRegistroD197List RegistroD197;
};
using TRegistroD195List = TRegistrosSPED<TRegistroD195>;

// D100: a freight document (CT-e and its kin).
class TRegistroD100 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QString CHV_CTE;
    QDateTime DT_DOC;
    QDateTime DT_A_P;
    QString TP_CT_e;
    QString CHV_CTE_REF;
    Currency VL_DOC;
    Currency VL_DESC;
    TZIVoIndFrt IND_FRT = tfPorContaEmitente;
    Currency VL_SERV;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_NT;
    QString COD_INF;
    QString COD_CTA;
    QString COD_MUN_ORIG;
    QString COD_MUN_DEST;
    TRegistroD101List RegistroD101;
    TRegistroD110List RegistroD110;
    TRegistroD130List RegistroD130;
    TRegistroD140List RegistroD140;
    TRegistroD150List RegistroD150;
    TRegistroD160List RegistroD160;
    TRegistroD170List RegistroD170;
    TRegistroD180List RegistroD180;
    TRegistroD190List RegistroD190;
    TRegistroD195List RegistroD195;
};
using TRegistroD100List = TRegistrosSPED<TRegistroD100>;

// D301: a cancelled ticket of the summary.
class TRegistroD301 {
public:
    QString NUM_DOC_CANC;
};
using TRegistroD301List = TRegistrosSPED<TRegistroD301>;

// D310: the values of the summary per municipality of origin.
class TRegistroD310 {
public:
    QString COD_MUN_ORIG;
    Currency VL_SERV;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
};
using TRegistroD310List = TRegistrosSPED<TRegistroD310>;

// D300: summary of passenger-transport tickets.
class TRegistroD300 {
public:
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    QDateTime DT_DOC;
    Currency VL_OPR;
    Currency VL_DESC;
    Currency VL_SERV;
    Currency VL_SEG;
    Currency VL_OUT_DESP;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_RED_BC;
    QString COD_OBS;
    QString COD_CTA;
    TRegistroD301List RegistroD301;
    TRegistroD310List RegistroD310;
};
using TRegistroD300List = TRegistrosSPED<TRegistroD300>;

// D360: PIS and COFINS of the Reducao Z.
class TRegistroD360 {
public:
    Currency VL_PIS;
    Currency VL_COFINS;
};
using TRegistroD360List = TRegistrosSPED<TRegistroD360>;

// D370: the values of a partial totaliser per municipality of origin.
class TRegistroD370 {
public:
    QString COD_MUN_ORIG;
    Currency VL_SERV;
    int QTD_BILH = 0;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
};
using TRegistroD370List = TRegistrosSPED<TRegistroD370>;

// D365: a partial totaliser of the Reducao Z.
class TRegistroD365 {
public:
    QString COD_TOT_PAR;
    Currency VLR_ACUM_TOT;
    QString NR_TOT;
    QString DESCR_NR_TOT;
    TRegistroD370List RegistroD370;
};
using TRegistroD365List = TRegistrosSPED<TRegistroD365>;

// D390: analytic total of the Reducao Z.
class TRegistroD390 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ISSQN;
    Currency ALIQ_ISSQN;
    Currency VL_ISSQN;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    QString COD_OBS;
};
using TRegistroD390List = TRegistrosSPED<TRegistroD390>;

// D355: a Reducao Z of transport documents.
class TRegistroD355 {
public:
    QDateTime DT_DOC;
    int CRO = 0;
    int CRZ = 0;
    int NUM_COO_FIN = 0;
    Currency GT_FIN;
    Currency VL_BRT;
    TRegistroD360List RegistroD360;
    TRegistroD365List RegistroD365;
    TRegistroD390List RegistroD390;
};
using TRegistroD355List = TRegistrosSPED<TRegistroD355>;

// D350: a fiscal printer issuing transport documents.
class TRegistroD350 {
public:
    QString COD_MOD;
    QString ECF_MOD;
    QString ECF_FAB;
    QString ECF_CX;
    TRegistroD355List RegistroD355;
};
using TRegistroD350List = TRegistrosSPED<TRegistroD350>;

// D411: a cancelled document of the batch.
class TRegistroD411 {
public:
    QString NUM_DOC_CANC;
};
using TRegistroD411List = TRegistrosSPED<TRegistroD411>;

// D410: a batch of road passenger tickets.
class TRegistroD410 {
public:
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC_INI;
    QString NUM_DOC_FIN;
    QDateTime DT_DOC;
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_DESC;
    Currency VL_SERV;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    TRegistroD411List RegistroD411;
};
using TRegistroD410List = TRegistrosSPED<TRegistroD410>;

// D420: the values of the summary per municipality of origin.
class TRegistroD420 {
public:
    QString COD_MUN_ORIG;
    Currency VL_SERV;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
};
using TRegistroD420List = TRegistrosSPED<TRegistroD420>;

// D400: daily summary of road passenger tickets.
class TRegistroD400 {
public:
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    Currency VL_DOC;
    Currency VL_DESC;
    Currency VL_SERV;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
    TRegistroD410List RegistroD410;
    TRegistroD420List RegistroD420;
};
using TRegistroD400List = TRegistrosSPED<TRegistroD400>;

// D510: an item of a communication service invoice.
class TRegistroD510 {
public:
    QString NUM_ITEM;
    QString COD_ITEM;
    QString COD_CLASS;
    Currency QTD;
    QString UNID;
    Currency VL_ITEM;
    Currency VL_DESC;
    QString CST_ICMS;
    QString CFOP;
    Currency VL_BC_ICMS;
    Currency ALIQ_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_UF;
    Currency VL_ICMS_UF;
    TZIVoIndReceita IND_REC = recServicoPrestado;
    QString COD_PART;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
};
using TRegistroD510List = TRegistrosSPED<TRegistroD510>;

// D530: the terminal of the service.
class TRegistroD530 {
public:
    TZIVoServicoPrestado IND_SERV = spTelefonia;
    QDateTime DT_INI_SERV;
    QDateTime DT_FIN_SERV;
    QString PER_FISCAL;
    QString COD_AREA;
    QString TERMINAL;
};
using TRegistroD530List = TRegistrosSPED<TRegistroD530>;

// D590: analytic total of the invoice.
class TRegistroD590 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_UF;
    Currency VL_ICMS_UF;
    Currency VL_RED_BC;
    QString COD_OBS;
};
using TRegistroD590List = TRegistrosSPED<TRegistroD590>;

// D500: a communication or telecommunication service invoice.
class TRegistroD500 {
public:
    TZIVoIndOper IND_OPER = tpEntradaAquisicao;
    TZIVoIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART;
    QString COD_MOD;
    TZIVoCodSit COD_SIT = sdRegular;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QDateTime DT_A_P;
    Currency VL_DOC;
    Currency VL_DESC;
    Currency VL_SERV;
    Currency VL_SERV_NT;
    Currency VL_TERC;
    Currency VL_DA;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    QString COD_INF;
    Currency VL_PIS;
    Currency VL_COFINS;
    QString COD_CTA;
    TZIVoTpAssinante TP_ASSINANTE = assNenhum;
    TRegistroD510List RegistroD510;
    TRegistroD530List RegistroD530;
    TRegistroD590List RegistroD590;
};
using TRegistroD500List = TRegistrosSPED<TRegistroD500>;

// D610: an item of the consolidation (no layout fields).
class TRegistroD610 {
public:
};
using TRegistroD610List = TRegistrosSPED<TRegistroD610>;

// D690: analytic total of the consolidation (no layout fields).
class TRegistroD690 {
public:
};
using TRegistroD690List = TRegistrosSPED<TRegistroD690>;

// D600: consolidation of communication services (no layout fields).
class TRegistroD600 {
public:
    TRegistroD610List RegistroD610;
    TRegistroD690List RegistroD690;
};
using TRegistroD600List = TRegistrosSPED<TRegistroD600>;

// D697: the sharing of ICMS among states.
class TRegistroD697 {
public:
    QString UF;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
};
using TRegistroD697List = TRegistrosSPED<TRegistroD697>;

// D696: analytic total of the master-file documents.
class TRegistroD696 {
public:
    QString CST_ICMS;
    QString CFOP;
    Currency ALIQ_ICMS;
    Currency VL_OPR;
    Currency VL_BC_ICMS;
    Currency VL_ICMS;
    Currency VL_BC_ICMS_UF;
    Currency VL_ICMS_UF;
    Currency VL_RED_BC;
    QString COD_OBS;
    TRegistroD697List RegistroD697;
};
using TRegistroD696List = TRegistrosSPED<TRegistroD696>;

// D695: documents issued by a master file.
class TRegistroD695 {
public:
    QString COD_MOD;
    QString SER;
    int NRO_ORD_INI = 0;
    int NRO_ORD_FIN = 0;
    QDateTime DT_DOC_INI;
    QDateTime DT_DOC_FIN;
    QString NOM_MEST;
    QString CHV_COD_DIG;
    TRegistroD696List RegistroD696;
};
using TRegistroD695List = TRegistrosSPED<TRegistroD695>;

// D001: opens block D and holds its top-level lists.
class TRegistroD001 : public TOpenBlocos {
public:
    TRegistroD100List RegistroD100;
    TRegistroD300List RegistroD300;
    TRegistroD350List RegistroD350;
    TRegistroD400List RegistroD400;
    TRegistroD500List RegistroD500;
    TRegistroD600List RegistroD600;
    TRegistroD695List RegistroD695;
};

// D990: closes block D with its line count.
class TRegistroD990 {
public:
    int QTD_LIN_D = 0;
};

#pragma once

#include "Currency.h"
#include "ZIVoSped.h"

#include <QDateTime>
#include <QString>

// Records of block E of the SPED Fiscal file: the tax assessments of the period (own
// ICMS, ICMS substitution, DIFAL/FCP, IPI). Amounts are Currency, held as given: the
// writer computes none of them.

// E112: a collection document or process of an own-ICMS adjustment.
class TRegistroE112 {
public:
    QString NUM_DA;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
};
using TRegistroE112List = TRegistrosSPED<TRegistroE112>;

// E113: a document of an own-ICMS adjustment.
class TRegistroE113 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};
using TRegistroE113List = TRegistrosSPED<TRegistroE113>;

// E111: an adjustment of the own-ICMS assessment.
class TRegistroE111 {
public:
    QString COD_AJ_APUR;
    QString DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroE112List RegistroE112;
    TRegistroE113List RegistroE113;
};
using TRegistroE111List = TRegistrosSPED<TRegistroE111>;

// E115: additional information of the assessment.
class TRegistroE115 {
public:
    QString COD_INF_ADIC;
    Currency VL_INF_ADIC;
    QString DESCR_COMPL_AJ;
};
using TRegistroE115List = TRegistrosSPED<TRegistroE115>;

// E116: an obligation to pay of the own ICMS.
class TRegistroE116 {
public:
    QString COD_OR;
    Currency VL_OR;
    QDateTime DT_VCTO;
    QString COD_REC;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
    QString MES_REF;
};
using TRegistroE116List = TRegistrosSPED<TRegistroE116>;

// E110: the own-ICMS assessment.
class TRegistroE110 {
public:
    Currency VL_TOT_DEBITOS;
    Currency VL_AJ_DEBITOS;
    Currency VL_TOT_AJ_DEBITOS;
    Currency VL_ESTORNOS_CRED;
    Currency VL_TOT_CREDITOS;
    Currency VL_AJ_CREDITOS;
    Currency VL_TOT_AJ_CREDITOS;
    Currency VL_ESTORNOS_DEB;
    Currency VL_SLD_CREDOR_ANT;
    Currency VL_SLD_APURADO;
    Currency VL_TOT_DED;
    Currency VL_ICMS_RECOLHER;
    Currency VL_SLD_CREDOR_TRANSPORTAR;
    Currency DEB_ESP;
    TRegistroE111List RegistroE111;
    TRegistroE115List RegistroE115;
    TRegistroE116List RegistroE116;
};

// E100: the period of an own-ICMS assessment, with its one E110.
class TRegistroE100 {
public:
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistroE110 RegistroE110;
};
using TRegistroE100List = TRegistrosSPED<TRegistroE100>;

// E230: a collection document or process of an ICMS-ST adjustment.
class TRegistroE230 {
public:
    QString NUM_DA;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
};
using TRegistroE230List = TRegistrosSPED<TRegistroE230>;

// E240: a document of an ICMS-ST adjustment.
class TRegistroE240 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};
using TRegistroE240List = TRegistrosSPED<TRegistroE240>;

// E220: an adjustment of the ICMS-ST assessment.
class TRegistroE220 {
public:
    QString COD_AJ_APUR;
    QString DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroE230List RegistroE230;
    TRegistroE240List RegistroE240;
};
using TRegistroE220List = TRegistrosSPED<TRegistroE220>;

// E250: an obligation to pay of the ICMS-ST.
class TRegistroE250 {
public:
    QString COD_OR;
    Currency VL_OR;
    QDateTime DT_VCTO;
    QString COD_REC;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
    QString MES_REF;
};
using TRegistroE250List = TRegistrosSPED<TRegistroE250>;

// E210: the ICMS-ST assessment of a state.
class TRegistroE210 {
public:
    TZIVoMovimentoST IND_MOV_ST = mstSemOperacaoST;
    Currency VL_SLD_CRED_ANT_ST;
    Currency VL_DEVOL_ST;
    Currency VL_RESSARC_ST;
    Currency VL_OUT_CRED_ST;
    Currency VL_AJ_CREDITOS_ST;
    Currency VL_RETENCAO_ST;
    Currency VL_OUT_DEB_ST;
    Currency VL_AJ_DEBITOS_ST;
    Currency VL_SLD_DEV_ANT_ST;
    Currency VL_DEDUCOES_ST;
    Currency VL_ICMS_RECOL_ST;
    Currency VL_SLD_CRED_ST_TRANSPORTAR;
    Currency DEB_ESP_ST;
    TRegistroE220List RegistroE220;
    TRegistroE250List RegistroE250;
};
using TRegistroE210List = TRegistrosSPED<TRegistroE210>;

// E200: the period of the ICMS-ST assessment of a state.
class TRegistroE200 {
public:
    QString UF;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistroE210List RegistroE210;
};
using TRegistroE200List = TRegistrosSPED<TRegistroE200>;

// E312: a collection document or process of a DIFAL/FCP adjustment.
class TRegistroE312 {
public:
    QString NUM_DA;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
};
using TRegistroE312List = TRegistrosSPED<TRegistroE312>;

// E313: a document of a DIFAL/FCP adjustment.
class TRegistroE313 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QString CHV_DOCe;
    QDateTime DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
};
using TRegistroE313List = TRegistrosSPED<TRegistroE313>;

// E311: an adjustment of the DIFAL/FCP assessment.
class TRegistroE311 {
public:
    QString COD_AJ_APUR;
    QString DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroE312List RegistroE312;
    TRegistroE313List RegistroE313;
};
using TRegistroE311List = TRegistrosSPED<TRegistroE311>;

// E316: an obligation to pay of the DIFAL/FCP.
class TRegistroE316 {
public:
    QString COD_OR;
    Currency VL_OR;
    QDateTime DT_VCTO;
    QString COD_REC;
    QString NUM_PROC;
    TZIVoOrigemProcesso IND_PROC = opSefaz;
    QString PROC;
    QString TXT_COMPL;
    QString MES_REF;
};
using TRegistroE316List = TRegistrosSPED<TRegistroE316>;

// E310: the DIFAL/FCP assessment of a state.
class TRegistroE310 {
public:
    TZIVoMovimentoDIFAL IND_MOV_DIFAL = mDifalSemOperacaoICMS;
    Currency VL_SLD_CRED_ANT_DIF;
    Currency VL_TOT_DEBITOS_DIFAL;
    Currency VL_OUT_DEB_DIFAL;
    Currency VL_TOT_CREDITOS_DIFAL;
    Currency VL_OUT_CRED_DIFAL;
    Currency VL_SLD_DEV_ANT_DIFAL;
    Currency VL_DEDUCOES_DIFAL;
    Currency DEB_ESP_DIFAL;
    Currency VL_RECOL_DIFAL;
    Currency VL_SLD_CRED_TRANSPORTAR_DIFAL;
    Currency VL_SLD_CRED_ANT_FCP;
    Currency VL_TOT_DEB_FCP;
    Currency VL_OUT_DEB_FCP;
    Currency VL_TOT_CRED_FCP;
    Currency VL_OUT_CRED_FCP;
    Currency VL_SLD_DEV_ANT_FCP;
    Currency VL_DEDUCOES_FCP;
    Currency VL_RECOL_FCP;
    Currency VL_SLD_CRED_TRANSPORTAR_FCP;
    Currency DEB_ESP_FCP;
    Currency VL_RECOL;
    Currency VL_SLD_CRED_TRANSPORTAR;
    TRegistroE311List RegistroE311;
    TRegistroE316List RegistroE316;
};
using TRegistroE310List = TRegistrosSPED<TRegistroE310>;

// E300: the period of the DIFAL/FCP assessment of a state.
class TRegistroE300 {
public:
    QString UF;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistroE310List RegistroE310;
};
using TRegistroE300List = TRegistrosSPED<TRegistroE300>;

// E510: IPI values by CFOP and IPI situation.
class TRegistroE510 {
public:
    QString CFOP;
    QString CST_IPI;
    Currency VL_CONT_IPI;
    Currency VL_BC_IPI;
    Currency VL_IPI;
};
using TRegistroE510List = TRegistrosSPED<TRegistroE510>;

// E531: a document of an IPI adjustment.
class TRegistroE531 {
public:
    QString COD_PART;
    QString COD_MOD;
    QString SER;
    QString SUB;
    QString NUM_DOC;
    QDateTime DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};
using TRegistroE531List = TRegistrosSPED<TRegistroE531>;

// E530: an adjustment of the IPI assessment.
class TRegistroE530 {
public:
    TZIVoTipoAjuste IND_AJ = ajDebito;
    Currency VL_AJ;
    QString COD_AJ;
    TZIVoOrigemDocto IND_DOC = odPorcessoJudicial;
    QString NUM_DOC;
    QString DESCR_AJ;
    TRegistroE531List RegistroE531;
};
using TRegistroE530List = TRegistrosSPED<TRegistroE530>;

// E520: the IPI balance.
class TRegistroE520 {
public:
    Currency VL_SD_ANT_IPI;
    Currency VL_DEB_IPI;
    Currency VL_CRED_IPI;
    Currency VL_OD_IPI;
    Currency VL_OC_IPI;
    Currency VL_SC_IPI;
    Currency VL_SD_IPI;
    TRegistroE530List RegistroE530;
};
using TRegistroE520List = TRegistrosSPED<TRegistroE520>;

// E500: the period of an IPI assessment.
class TRegistroE500 {
public:
    TZIVoApuracaoIPI IND_APUR = iaMensal;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    TRegistroE510List RegistroE510;
    TRegistroE520List RegistroE520;
};
using TRegistroE500List = TRegistrosSPED<TRegistroE500>;

// E001: opens block E and holds its lists.
class TRegistroE001 : public TOpenBlocos {
public:
    TRegistroE100List RegistroE100;
    TRegistroE200List RegistroE200;
    TRegistroE300List RegistroE300;
    TRegistroE500List RegistroE500;
};

// E990: closes block E with its line count.
class TRegistroE990 {
public:
    int QTD_LIN_E = 0;
};

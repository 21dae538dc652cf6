#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Currency.h"

#include <QString>

// The taxes of one item of the NF-e document model: each class holds every
// value that the layout's alternative groups of its tax can carry; the writer
// chooses the group by the situation code and the issuer's regime. Amounts,
// bases and rates are Currency (four decimals).

// ICMS with its groups ICMS00 to ICMS90, ICMSPart, ICMSST and ICMSSN101 to ICMSSN900.
class TICMS : public TGrupoNFe<TICMS> {
public:
    TpcnOrigemMercadoria orig = oeNacional;
    TpcnCSTIcms CST = cst00;
    TpcnCSOSNIcms CSOSN = csosnVazio;
    TpcnDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TpcnDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    QString UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    TpcnMotivoDesoneracaoICMS motDesICMS = mdiTaxi;
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
};

// IPI with IPITrib or IPINT.
class TIPI : public TGrupoNFe<TIPI> {
public:
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TpcnCstIpi CST = ipi00;
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};

// II, the import tax.
class TII : public TGrupoNFe<TII> {
public:
    Currency vBc;  // element vBC
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
};

// PIS with PISAliq, PISQtde, PISNT or PISOutr.
class TPIS : public TGrupoNFe<TPIS> {
public:
    TpcnCstPis CST = pis01;
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};

class TPISST : public TGrupoNFe<TPISST> {
public:
    Currency vBc;  // element vBC
    Currency pPis;  // element pPIS
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
};

// COFINS with COFINSAliq, COFINSQtde, COFINSNT or COFINSOutr.
class TCOFINS : public TGrupoNFe<TCOFINS> {
public:
    TpcnCstCofins CST = cof01;
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd;
    Currency vAliqProd;
    Currency qBCProd;
};

class TCOFINSST : public TGrupoNFe<TCOFINSST> {
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
};

// ISSQN, the service tax. indISSRet and indIncentivo start at their first
// values (iirSim, iiSim): the producer of a service item sets them.
class TISSQN : public TGrupoNFe<TISSQN> {
public:
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    QString cListServ;  // the service item code with its point ("14.01")
    TpcnISSQNcSitTrib cSitTrib = ISSQNcSitTribVazio;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TpcnindISSRet indISSRet = iirSim;
    Currency vISSRet;
    TpcnindISS indISS = iiExigivel;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TpcnindIncentivo indIncentivo = iiSim;
};

// ICMSUFDest, the interstate share of the destination state.
class TICMSUFDest : public TGrupoNFe<TICMSUFDest> {
public:
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};

// imposto: the taxes of one item, all nine groups always present.
class TImposto : public TGrupoNFe<TImposto> {
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

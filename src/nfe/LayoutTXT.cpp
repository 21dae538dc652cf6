// The four record tables of the NF-e text form. Version 4.00 is held in
// full; each older one is the next newer one with rows left out, rows put in
// place of the row with the same key and record name, and rows added after
// a named row, the way the layouts changed. The rows are kept as the
// layouts' tables have them, quirks included: the sugar-cane row keyed ZC
// names its record ZB, the 3.10 fuel row has "PpMixGN", and rows keyed by
// ids that no group opens (B, BA..., I05A, LA, YA...) never reach a text.
#include "LayoutTXT.h"

#include <QStringList>

#include <span>

namespace {

// A row named by its key (the id between "<" and ">") and its record name.
struct TRegistroLayout {
    // Compared exactly and case-sensitively with the row's text, so it's written as the table has
    // it: "I05A" here goes with the record "I05a". Upper-casing comes only once the whole table is
    // built.
    const char* Chave;
    // Needed beside the key because one key can have several rows: E01 has E, E02, E03 and E03a.
    // It is the text before the first "|", inner blanks included, as in "NOTA FISCAL".
    const char* Nome;
};

// A row added after the row named by Chave and Nome; Chave null: as the first row.
struct TInsercaoLayout {
    // May name a row that an earlier entry of the same list has just put in, so the order of the
    // entries matters.
    const char* Chave;
    // Read only when Chave is set; null together with it.
    const char* Nome;
    // The whole row as it will stand in the table, in the same "<key> name|fields" form. Its own
    // key and name are what later entries, and the changes for the next older version, find it by.
    const char* Linha;
};

// Version 4.00, in full.
constexpr const char* Linhas400[] = {
    "<B>       NOTA FISCAL|1",
    "<B01>     A|4.00|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨",
    "<BA>   BA02|refNFe¨",
    "<BA03> BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨",
    "<BA10> BA10|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨|refCTe¨",
    "<BA13> BA13|CNPJ¨",
    "<BA14> BA14|CPF¨",
    "<BA20> BA20|mod¨|nECF¨|nCOO¨",
    "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨",
    "<C01>   C02|CNPJ¨",
    "<C01>  C02a|CPF¨",
    "<C05>   C05|XLgr¨|Nro¨|xCpl¨|xBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<D01>     D|CNPJ¨|XOrgao¨|Matr¨|XAgente¨|Fone¨|UF¨|NDAR¨|DEmi¨|VDAR¨|RepEmi¨|DPag¨",
    "<E01>     E|XNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|EMAIL¨",
    "<E01>   E02|CNPJ¨",
    "<E01>   E03|CPF¨",
    "<E01> E03a|idEstrangeiro¨",
    "<E05>   E05|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨",
    "<F01>   F02|CNPJ¨",
    "<F01>  F02a|CPF¨",
    "<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨",
    "<G01>   G02|CNPJ¨",
    "<G01>  G02a|CPF¨",
    "<G01>  GA02|CNPJ¨",
    "<G01>  GA03|CPF¨",
    "<H01>     H|NItem¨|InfAdProd¨",
    "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|CEST¨|indEscala¨|CNPJFab¨|cBenef¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨",
    "<I05A> I05a|NVE¨",
    "<I05c> I05c|CEST¨|indEscala¨|CNPJFab¨",
    "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|CExportador¨",
    "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨|nDraw¨",
    "<I50>   I50|nDraw¨",
    "<I52>   I52|nRE¨|chNFe¨|qExport¨",
    "<I80>   I80|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨",
    "<J01>    JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨",
    "<K01>     K|cProdANVISA¨|vPMC¨",
    "<L01>     L|TpArma¨|NSerie¨|NCano¨|Descr¨",
    "<LA>     LA|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨",
    "<LA07> LA07|QBCProd¨|VAliqProd¨|VCIDE¨",
    "<LA11> LA11|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨",
    "<LB>     LB|nRECOPI¨",
    "<M01>     M|VTotTrib¨",
    "<N01>     N",
    "<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|pFCP¨|vFCP¨",
    "<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|VICMSDeson¨|MotDesICMS¨",
    "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N06>   N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨",
    "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨",
    "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|pST¨|VICMSSTRet¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10a> N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨",
    "<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨",
    "<N10c> N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨",
    "<N10d> N10d|Orig¨|CSOSN¨",
    "<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<NA>     NA|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨",
    "<O01>     O|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨",
    "<O07>   O07|CST¨|VIPI¨",
    "<O07>   O10|VBC¨|PIPI¨|VIPI¨",
    "<O07>   O11|QUnid¨|VUnid¨|VIPI¨",
    "<O08>   O08|CST¨",
    "<P01>     P|VBC¨|VDespAdu¨|VII¨|VIOF¨",
    "<Q01>     Q",
    "<Q02>   Q02|CST¨|VBC¨|PPIS¨|VPIS¨",
    "<Q03>   Q03|CST¨|QBCProd¨|VAliqProd¨|VPIS¨",
    "<Q04>   Q04|CST¨",
    "<Q05>   Q05|CST¨|VPIS¨",
    "<Q05>   Q07|VBC¨|PPIS¨|VPIS¨",
    "<Q05>   Q10|QBCProd¨|VAliqProd¨",
    "<R01>     R|VPIS¨",
    "<R01>   R02|VBC¨|PPIS¨|VPIS¨",
    "<R01>   R04|QBCProd¨|VAliqProd¨|VPIS¨",
    "<S01>     S",
    "<S02>   S02|CST¨|VBC¨|PCOFINS¨|VCOFINS¨",
    "<S03>   S03|CST¨|QBCProd¨|VAliqProd¨|VCOFINS¨",
    "<S04>   S04|CST¨",
    "<S05>   S05|CST¨|VCOFINS¨",
    "<S05>   S07|VBC¨|PCOFINS¨",
    "<S05>   S09|QBCProd¨|VAliqProd¨",
    "<T01>     T|VCOFINS¨",
    "<T01>   T02|VBC¨|PCOFINS¨",
    "<T01>   T04|QBCProd¨|VAliqProd¨",
    "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|VDeducao¨|VOutro¨|VDescIncond¨|VDescCond¨|VISSRet¨|IndISS¨|CServico¨|CMun¨|CPais¨|NProcesso¨|IndIncentivo¨",
    "<UA>     UA|ImpostoDevol¨|PDevol¨|IPI¨|VIPIDevol¨",
    "<W01>     W",
    "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨",
    "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨",
    "<W23>   W23|VRetPIS¨|VRetCOFINS¨|VRetCSLL¨|VBCIRRF¨|VIRRF¨|VBCRetPrev¨|VRetPrev¨",
    "<X01>     X|ModFrete¨",
    "<X03>   X03|XNome¨|IE¨|XEnder¨|XMun¨|UF¨",
    "<X03>   X04|CNPJ¨",
    "<X03>   X05|CPF¨",
    "<X11>   X11|VServ¨|VBCRet¨|PICMSRet¨|VICMSRet¨|CFOP¨|CMunFG¨",
    "<X18>   X18|Placa¨|UF¨|RNTC¨",
    "<X22>   X22|Placa¨|UF¨|RNTC¨|Vagao¨|Balsa¨",
    "<X26>   X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨",
    "<X26>   X33|NLacre¨",
    "<Y01>     Y",
    "<Y02>   Y02|NFat¨|VOrig¨|VDesc¨|VLiq¨",
    "<Y07>   Y07|NDup¨|DVenc¨|VDup¨",
    "<YA>     YA|indPag¨|TPag¨|VPag¨|Card¨|CNPJ¨|TBand¨|CAut¨",
    "<YA09> YA09|vTroco¨",
    "<Z01>     Z|InfAdFisco¨|InfCpl¨",
    "<Z04>   Z04|XCampo¨|XTexto¨",
    "<Z07>   Z07|XCampo¨|XTexto¨",
    "<Z10>   Z10|NProc¨|IndProc¨",
    "<ZA>     ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨",
    "<ZB>     ZB|XNEmp¨|XPed¨|XCont¨",
    "<ZC>     ZB|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨",
    "<ZC04> ZC04|Dia¨|Qtde¨",
    "<ZC10> ZC10|XDed¨|VDed¨",
};
// Version 3.10: the rows of the version after it with these changes.
constexpr TRegistroLayout Retiradas310[] = {
    {"I80", "I80"},
    {"LA11", "LA11"},
    {"YA09", "YA09"},
};
// A replacement keeps the key, the record name and the place of the row; only what follows the
// name differs. Changes that belong together are spread over several rows: indPag leaves YA for B,
// and NLote, QLote, DFab and DVal stand in K because I80 is taken out. A row whose key or name
// changes can't be listed here, as no row would match it; it needs a removal and an insertion.
constexpr const char* Substitutas310[] = {
    "<B01>     A|3.10|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨",
    "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨",
    "<I05c> I05c|CEST¨",
    "<K01>     K|NLote¨|QLote¨|DFab¨|DVal¨|VPMC¨",
    "<LA>     LA|CProdANP¨|PpMixGN¨|CODIF¨|QTemp¨|UFCons¨",
    "<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨",
    "<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨",
    "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|VICMSDeson¨|MotDesICMS¨",
    "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨",
    "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨",
    "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|VICMSSTRet¨",
    "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨",
    "<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨",
    "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|vICMSSTRet¨",
    "<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨",
    "<NA>     NA|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨",
    "<O01>     O|ClEnq¨|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨",
    "<R01>   R02|VBC¨|PPIS¨",
    "<R01>   R04|QBCProd¨|VAliqProd¨",
    "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨",
    "<YA>     YA|TPag¨|VPag¨|Card¨|CNPJ¨|TBand¨|CAut¨",
};
// The three fields that the 4.00 row W02 holds and the 3.10 one lacks get rows of their own. Each
// entry is anchored on the one before it, so they must stay in this order: W04e can't be placed
// until W04c is in the table.
constexpr TInsercaoLayout Insercoes310[] = {
    {"W02", "W02", "<W04c> W04c|vFCPUFDest¨"},
    {"W04c", "W04c", "<W04e> W04e|vICMSUFDest¨"},
    {"W04e", "W04e", "<W04g> W04g|vICMSUFRemet¨"},
};
// Version 2.00: the rows of the version after it with these changes.
constexpr TRegistroLayout Retiradas200[] = {
    {"B", "NOTA FISCAL"},
    {"BA", "BA02"},
    {"BA03", "BA03"},
    {"BA10", "BA10"},
    {"BA13", "BA13"},
    {"BA14", "BA14"},
    {"BA20", "BA20"},
    {"E01", "E03a"},
    {"G01", "GA02"},
    {"G01", "GA03"},
    {"I05A", "I05a"},
    {"I05c", "I05c"},
    {"I50", "I50"},
    {"I52", "I52"},
    {"J01", "JA"},
    {"L01", "L"},
    {"LA", "LA"},
    {"LA07", "LA07"},
    {"LB", "LB"},
    {"NA", "NA"},
    {"UA", "UA"},
    {"W04c", "W04c"},
    {"W04e", "W04e"},
    {"W04g", "W04g"},
    {"X26", "X33"},
    {"YA", "YA"},
    {"ZA", "ZA"},
    {"ZB", "ZB"},
    {"ZC", "ZB"},
    {"ZC04", "ZC04"},
    {"ZC10", "ZC10"},
};
// These are matched against the 3.10 rows, after the 3.10 changes. The order of the fields counts
// as much as their names: X03 has the same fields as in 3.10, but with UF before XMun, and N10
// puts PRedBC before VBC. Don't drop a row because it seems to repeat the newer one.
constexpr const char* Substitutas200[] = {
    "<B01>     A|2.00|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨",
    "<E01>     E|XNome¨|IE¨|ISUF¨|EMAIL¨",
    "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|CExportador¨",
    "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨",
    "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨",
    "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨",
    "<N06>   N06|Orig¨|CST¨",
    "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨",
    "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨",
    "<N10a> N10a|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨",
    "<N10g> N10g|Orig¨|CSOSN¨|modBCST¨|vBCSTRet¨|vICMSSTRet¨",
    "<O07>   O10|VBC¨|PIPI¨",
    "<O07>   O11|QUnid¨|VUnid¨",
    "<Q05>   Q07|VBC¨|PPIS¨",
    "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|CSitTrib¨",
    "<W02>   W02|VBC¨|VICMS¨|VBCST¨|VST¨|VProd¨|VFrete¨|VSeg¨|VDesc¨|VII¨|VIPI¨|VPIS¨|VCOFINS¨|VOutro¨|VNF¨|VTotTrib¨",
    "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨",
    "<X03>   X03|XNome¨|IE¨|XEnder¨|UF¨|XMun¨",
    "<X22>   X22|Placa¨|UF¨|RNTC¨",
};
// Several of these rows are removed ones coming back under another key or name, which a
// replacement can't do: "NOTA FISCAL" goes from key B to B01, JA becomes J, L moves from L01 to
// L00 and X33 from X26 to X33. The entries form chains, such as B12a, B14, B20a up to B20j, in
// which each anchor is the row added just before, so reordering them would break the lookups.
constexpr TInsercaoLayout Insercoes200[] = {
    {nullptr, nullptr, "<B01>       NOTA FISCAL|1"},
    {"B01", "B", "<B12a>  B13|refNFe¨"},
    {"B12a", "B13", "<B14>   B14|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨"},
    {"B14", "B14", "<B20a> B20a|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨"},
    {"B20a", "B20a", "<B20d> B20d|CNPJ¨"},
    {"B20d", "B20d", "<B20e> B20e|CPF¨"},
    {"B20e", "B20e", "<B20i> B20i|refCTe¨"},
    {"B20i", "B20i", "<B20j> B20j|mod¨|nECF¨|nCOO¨"},
    {"I25", "I25", "<J01>     J|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
    {"K01", "K", "<L00>     L|TpArma¨|NSerie¨|NCano¨|Descr¨"},
    {"L00", "L", "<L01>   L01|CProdANP¨|CODIF¨|QTemp¨|UFCons¨"},
    {"L01", "L01", "<L105> L105|QBCProd¨|VAliqProd¨|VCIDE¨"},
    {"L105", "L105", "<L109> L109|VBCICMS¨|VICMS¨|VBCICMSST¨|VICMSST¨"},
    {"L109", "L109", "<L114> L114|VBCICMSSTDest¨|VICMSSTDest¨"},
    {"L114", "L114", "<L117> L117|VBCICMSSTCons¨|VICMSSTCons¨|UFCons¨"},
    {"X26", "X26", "<X33>   X33|NLacre¨"},
    {"Z10", "Z10", "<ZA01>   ZA|UFEmbarq¨|XLocEmbarq¨"},
    {"ZA01", "ZA", "<ZB01>   ZB|XNEmp¨|XPed¨|XCont¨"},
};
// Version 1.10: the rows of the version after it with these changes.
constexpr TRegistroLayout Retiradas110[] = {
    {"B20a", "B20a"},
    {"B20d", "B20d"},
    {"B20e", "B20e"},
    {"B20i", "B20i"},
    {"B20j", "B20j"},
    {"F01", "F02"},
    {"F01", "F02a"},
    {"G01", "G02"},
    {"G01", "G02a"},
    {"N10a", "N10a"},
    {"N10b", "N10b"},
    {"N10c", "N10c"},
    {"N10d", "N10d"},
    {"N10e", "N10e"},
    {"N10f", "N10f"},
    {"N10g", "N10g"},
    {"N10h", "N10h"},
    {"Z07", "Z07"},
};
// Some of these match only rows that the 2.00 changes brought in: "J01" with J and "L01" with L01
// aren't in the 4.00 table, where those keys have JA and L. F and G take CNPJ as their first field
// because their separate rows F02, F02a, G02 and G02a are removed for this version.
constexpr const char* Substitutas110[] = {
    "<B01>     A|1.10|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨",
    "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨",
    "<E01>     E|XNome¨|IE¨|ISUF¨",
    "<F01>     F|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨",
    "<G01>     G|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨",
    "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|Genero¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨",
    "<J01>     J|TpOp¨|Chassi¨|CCor¨|XCor¨|Pot¨|CM3¨|PesoL¨|PesoB¨|NSerie¨|TpComb¨|NMotor¨|CMKG¨|Dist¨|RENAVAM¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨",
    "<L01>   L01|CProdANP¨|CODIF¨|QTemp¨",
    "<N08>   N08|Orig¨|CST¨|VBCST¨|VICMSST¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨",
    "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨",
};

// The key and the record name of a row: "<B01>     B|cUF¨" is B01 and B.
bool Eh(const QString& Linha, const QString& Chave, const QString& Nome)
{
    // For "<B01>     B|cUF¨" this is 4, so the key is the 3 characters from index 1, "B01".
    const qsizetype Fim = Linha.indexOf(u'>');
    // The number of blanks after ">" varies with the length of the record name, so they are
    // trimmed before the name is compared.
    const QString Resto = Linha.mid(Fim + 1).trimmed();
    // A row without fields, such as "<N01>     N", has no "|": indexOf gives -1, and left(-1)
    // returns the whole text, so the name is still found.
    return Linha.mid(1, Fim - 1) == Chave && Resto.left(Resto.indexOf(u'|')) == Nome;
}

// Index of the first row with this key and name, or -1 when there is none. A table must not hold
// two rows with the same pair, since the second could never be reached by a change.
qsizetype Posicao(const QStringList& Linhas, const QString& Chave, const QString& Nome)
{
    for (qsizetype i = 0; i < Linhas.size(); ++i)
        if (Eh(Linhas[i], Chave, Nome))
            return i;
    // Altera uses the result as an index without testing it, so a removal or a replacement must
    // name a row that is in the table at that moment.
    return -1;
}

// For the removal and insertion tables, whose keys and names are plain char pointers; the
// replacements already have QStrings cut from the new row.
qsizetype Posicao(const QStringList& Linhas, const char* Chave, const char* Nome)
{
    return Posicao(Linhas, QString::fromUtf8(Chave), QString::fromUtf8(Nome));
}

// The rows of the newer version changed into the older one's.
QStringList Altera(QStringList Linhas, std::span<const TRegistroLayout> Retiradas,
                   std::span<const char* const> Substitutas, std::span<const TInsercaoLayout> Insercoes)
{
    // The position is looked up anew for each entry because every removal shifts the rows behind
    // it. Rows removed here can no longer serve as a target of a replacement or as an anchor of an
    // insertion for the same version.
    for (const TRegistroLayout& r : Retiradas)
        Linhas.removeAt(Posicao(Linhas, r.Chave, r.Nome));
    // A replacement needs no separate key and name: both are cut from the new row, in the same way
    // as Eh cuts them from the old one.
    for (const char* s : Substitutas) {
        const QString Nova = QString::fromUtf8(s);
        const qsizetype Fim = Nova.indexOf(u'>');
        const QString Resto = Nova.mid(Fim + 1).trimmed();
        // Overwrites in place, so the order of the rows stays. "<B01>     A|3.10|^id^" gives "B01"
        // and "A" and takes the place of "<B01>     A|4.00|^id^".
        Linhas[Posicao(Linhas, Nova.mid(1, Fim - 1), Resto.left(Resto.indexOf(u'|')))] = Nova;
    }
    // Comes last, so that the anchors are looked up in the table with its removals and
    // replacements done.
    for (const TInsercaoLayout& a : Insercoes) {
        // -1 stands for "before the first row" and becomes index 0 below. An anchor that isn't
        // found gives -1 too, and its row would land at the top of the table, so check the
        // spelling of a new entry.
        const qsizetype Antes = a.Chave ? Posicao(Linhas, a.Chave, a.Nome) : -1;
        // For 2.00 the "NOTA FISCAL" row goes to index 0, which moves the row B01/B from 1 to 2;
        // the B12a row anchored on it then goes to index 3.
        Linhas.insert(Antes + 1, QString::fromUtf8(a.Linha));
    }
    // The list was taken by value, so the caller's own table is unchanged until it assigns this
    // result.
    return Linhas;
}

// Turns a constant table into a list that Altera can change, in the same order. The literals are
// read as UTF-8, which makes each "¨" a single character.
QStringList Linhas(std::span<const char* const> Tabela)
{
    QStringList r;
    for (const char* l : Tabela)
        r.append(QString::fromUtf8(l));
    return r;
}

// Letters a to z in upper case; "¨" and every other character as they are.
QString Maiusculas(QString Texto)
{
    // Works on the by-value copy. The shift keeps the distance from the start of the alphabet: "c"
    // is 2 after "a" and becomes "C", 2 after "A". So "cUF¨" becomes "CUF¨" and "^id^" becomes
    // "^ID^".
    for (QChar& c : Texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return Texto;
}
}  // namespace

// Starts from the 4.00 table and steps down one version at a time until it reaches Versao. Each
// step's lists are written against the result of the step before, so none can be skipped or
// swapped: the 2.00 removals name W04c, which exists only after the 3.10 insertions. A change to a
// newer table therefore also reaches the older versions, unless their own lists replace or remove
// the row.
QString MontarLayoutTXT(const QString& Versao)
{
    QStringList Tabela;
    // The version has to be checked before the steps, because they test only for what it is not:
    // without this, an unknown version would get the 3.10 table. The match is on the exact text,
    // so "4.0" is unknown, the list stays empty and so does the joined text.
    if (Versao == QLatin1StringView("4.00") || Versao == QLatin1StringView("3.10") ||
        Versao == QLatin1StringView("2.00") || Versao == QLatin1StringView("1.10")) {
        Tabela = Linhas(Linhas400);
        // 3.10, 2.00 and 1.10 all pass through here; the two older ones go on from this result.
        if (Versao != QLatin1StringView("4.00"))
            Tabela = Altera(Tabela, Retiradas310, Substitutas310, Insercoes310);
        // 1.10 needs this step as well, since its lists name rows that only 2.00 has, such as B20a
        // to B20j.
        if (Versao == QLatin1StringView("2.00") || Versao == QLatin1StringView("1.10"))
            Tabela = Altera(Tabela, Retiradas200, Substitutas200, Insercoes200);
        // The empty list means that 1.10 adds no rows; it only removes and replaces.
        if (Versao == QLatin1StringView("1.10"))
            Tabela = Altera(Tabela, Retiradas110, Substitutas110, {});
    }
    // Upper-casing has to wait until here, as the lookups in Altera compare keys and names in
    // their original case. The line feeds stand between the rows, with none after the last.
    return Maiusculas(Tabela.join(u'\n'));
}

#pragma once

#include "ColecaoNFe.h"
#include "ConversaoNFe.h"
#include "Currency.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The groups of the NF-e document model that follow the items: totals,
// transport, billing, payments, additional information, export, purchase,
// sugar cane and the technical responsible. The model never sums the items:
// the producer of a document fills its totals.

// ICMSTot.
class TICMSTot : public TGrupoNFe<TICMSTot> {
public:
    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;
};

// ISSQNtot.
class TISSQNtot : public TGrupoNFe<TISSQNtot> {
public:
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    QDateTime dCompet = TValorCampo::DataHoraZero();
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TpcnRegTribISSQN cRegTrib = RTISSMicroempresaMunicipal;
};

// retTrib, withheld taxes.
class TretTrib : public TGrupoNFe<TretTrib> {
public:
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
};

// total.
class TTotal : public TGrupoNFe<TTotal> {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

// transporta, the carrier.
class TTransporta : public TGrupoNFe<TTransporta> {
public:
    QString CNPJCPF;  // element CNPJ or CPF
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

// retTransp, ICMS withheld on the transport.
class TretTransp : public TGrupoNFe<TretTransp> {
public:
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

// The values of a vehicle or trailer of the transport.
struct TVeiculoNFe {
    QString placa;
    QString UF;
    QString RNTC;
};

// veicTransp.
class TveicTransp : public TVeiculoNFe, public TGrupoNFe<TveicTransp> {};

// reboque, one trailer.
class TreboqueCollectionItem : public TVeiculoNFe, public TGrupoNFe<TreboqueCollectionItem> {};
using TreboqueCollection = TColecao<TreboqueCollectionItem>;

// lacres, one seal of a volume.
class TLacresCollectionItem : public TGrupoNFe<TLacresCollectionItem> {
public:
    QString nLacre;
};
using TLacresCollection = TColecao<TLacresCollectionItem>;

// vol, one kind of volume.
class TVolCollectionItem : public TGrupoNFe<TVolCollectionItem> {
public:
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;  // element lacres
};
using TVolCollection = TColecao<TVolCollectionItem>;

// transp.
class TTransp : public TGrupoNFe<TTransp> {
public:
    TpcnModalidadeFrete modFrete = mfContaEmitente;
    TTransporta Transporta;  // element transporta
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;  // element vol
    TreboqueCollection Reboque;  // element reboque
    QString vagao;
    QString balsa;
};

// fat, the invoice of the billing.
class TFat : public TGrupoNFe<TFat> {
public:
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

// dup, one instalment.
class TDupCollectionItem : public TGrupoNFe<TDupCollectionItem> {
public:
    QString nDup;
    QDateTime dVenc = TValorCampo::DataHoraZero();
    Currency vDup;
};
using TDupCollection = TColecao<TDupCollectionItem>;

// cobr, the billing.
class TCobr : public TGrupoNFe<TCobr> {
public:
    TFat Fat;  // element fat
    TDupCollection Dup;  // element dup
};

// One payment line (detPag from layout 4.00) with its card group.
class TpagCollectionItem : public TGrupoNFe<TpagCollectionItem> {
public:
    // ipNenhum, the last value, stands for no indicator.
    TpcnIndicadorPagamento indPag = ipNenhum;
    TpcnFormaPagamento tPag = fpDinheiro;
    Currency vPag;
    TtpIntegra tpIntegra = tiNaoInformado;
    QString CNPJ;
    TpcnBandeiraCartao tBand = bcVisa;
    QString cAut;
};

// pag: the payment lines and the change given.
class TpagCollection : public TColecao<TpagCollectionItem> {
public:
    Currency vTroco;
    // Copies the lines and vTroco.
    void Assign(const TpagCollection& Origem) { *this = Origem; }
};

// obsCont and obsFisco: xCampo is the element's attribute.
struct TObservacaoNFe {
    QString xCampo;
    QString xTexto;
};

class TobsContCollectionItem : public TObservacaoNFe, public TGrupoNFe<TobsContCollectionItem> {};
using TobsContCollection = TColecao<TobsContCollectionItem>;

class TobsFiscoCollectionItem : public TObservacaoNFe, public TGrupoNFe<TobsFiscoCollectionItem> {};
using TobsFiscoCollection = TColecao<TobsFiscoCollectionItem>;

// procRef, a referenced process.
class TprocRefCollectionItem : public TGrupoNFe<TprocRefCollectionItem> {
public:
    QString nProc;
    TpcnIndicadorProcesso indProc = ipSEFAZ;
};
using TprocRefCollection = TColecao<TprocRefCollectionItem>;

// infAdic.
class TInfAdic : public TGrupoNFe<TInfAdic> {
public:
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

// exporta.
class TExporta : public TGrupoNFe<TExporta> {
public:
    QString UFembarq;
    QString xLocEmbarq;
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};

// compra.
class TCompra : public TGrupoNFe<TCompra> {
public:
    QString xNEmp;
    QString xPed;
    QString xCont;
};

// forDia, the cane supplied on one day (dia is the element's attribute).
class TForDiaCollectionItem : public TGrupoNFe<TForDiaCollectionItem> {
public:
    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TColecao<TForDiaCollectionItem>;

// deduc, one deduction.
class TDeducCollectionItem : public TGrupoNFe<TDeducCollectionItem> {
public:
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TColecao<TDeducCollectionItem>;

// cana, sugar-cane supply.
class TCana : public TGrupoNFe<TCana> {
public:
    QString safra;
    QString ref;
    TForDiaCollection fordia;  // element forDia
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};

// infRespTec, the technical responsible (layout 4.00).
class TinfRespTec : public TGrupoNFe<TinfRespTec> {
public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

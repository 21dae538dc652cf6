#pragma once

#include "ColecaoNFe.h"
#include "ConversaoNFe.h"
#include "Currency.h"
#include "NFeImpostos.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The items of the NF-e document model and what the layout hangs under an
// item's product: classification codes, import declarations, export details,
// batches, vehicle, medicines, weapons and fuel. Amounts and quantities are
// Currency; the unit prices vUnCom and vUnTrib are double; date-times hold
// TValorCampo::DataHoraZero() while not set.

// NVE, one classification code of the product.
class TNVECollectionItem : public TGrupoNFe<TNVECollectionItem> {
public:
    QString NVE;
};
using TNVECollection = TColecao<TNVECollectionItem>;

// adi, one addition of an import declaration.
class TAdiCollectionItem : public TGrupoNFe<TAdiCollectionItem> {
public:
    int nAdicao = 0;
    int nSeqAdi = 0;  // element nSeqAdic
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TColecao<TAdiCollectionItem>;

// DI, an import declaration.
class TDICollectionItem : public TGrupoNFe<TDICollectionItem> {
public:
    QString nDi;  // element nDI
    QDateTime dDi = TValorCampo::DataHoraZero();  // element dDI
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb = TValorCampo::DataHoraZero();
    TpcnTipoViaTransp tpViaTransp = tvMaritima;
    Currency vAFRMM;
    TpcnTipoIntermedio tpIntermedio = tiContaPropria;
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
using TDICollection = TColecao<TDICollectionItem>;

// detExport, one export detail.
class TdetExportCollectionItem : public TGrupoNFe<TdetExportCollectionItem> {
public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TColecao<TdetExportCollectionItem>;

// rastro, one batch of the product.
class TRastroCollectionItem : public TGrupoNFe<TRastroCollectionItem> {
public:
    QString nLote;
    Currency qLote;
    QDateTime dFab = TValorCampo::DataHoraZero();
    QDateTime dVal = TValorCampo::DataHoraZero();
    QString cAgreg;
};
using TRastroCollection = TColecao<TRastroCollectionItem>;

// veicProd, a new vehicle.
class TveicProd : public TGrupoNFe<TveicProd> {
public:
    TpcnTipoOperacao tpOP = toVendaConcessionaria;
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;  // element cilin
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    // The fuel's printed name ("02 - GASOLINA" for tpComb "2" or "02");
    // tpComb unchanged when it is no code from 1 to 18.
    QString CombDescricao() const;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic = cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

// med, one medicine.
class TmedCollectionItem : public TGrupoNFe<TmedCollectionItem> {
public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab = TValorCampo::DataHoraZero();
    QDateTime dVal = TValorCampo::DataHoraZero();
    Currency vPMC;
};
using TmedCollection = TColecao<TmedCollectionItem>;

// arma, one weapon.
class TarmaCollectionItem : public TGrupoNFe<TarmaCollectionItem> {
public:
    TpcnTipoArma tpArma = taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
using TarmaCollection = TColecao<TarmaCollectionItem>;

class TCIDE : public TGrupoNFe<TCIDE> {
public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

// ICMSComb.
class TICMSComb : public TGrupoNFe<TICMSComb> {
public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

class TICMSInter : public TGrupoNFe<TICMSInter> {
public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

class TICMSCons : public TGrupoNFe<TICMSCons> {
public:
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
};

// encerrante: the pump meter readings of a fuel sale.
class Tencerrante : public TGrupoNFe<Tencerrante> {
public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

// comb, fuel, with its five groups.
class TComb : public TGrupoNFe<TComb> {
public:
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;  // element ICMSComb
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
};

// prod, the product of an item.
class TProd : public TGrupoNFe<TProd> {
public:
    QString cProd;
    int nItem = 0;  // the item number, attribute nItem of det
    QString cEAN;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TpcnIndicadorTotal IndTot = itSomaTotalNFe;  // element indTot
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    // ieNenhum, the last value, stands for no indicator.
    TpcnIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;
};

// det, one item: product, taxes and the returned-goods group impostoDevol
// (pDevol, vIPIDevol).
class TDetCollectionItem : public TGrupoNFe<TDetCollectionItem> {
public:
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
};
using TDetCollection = TColecao<TDetCollectionItem>;

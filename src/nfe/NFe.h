#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "ConversaoNFe.h"
#include "Currency.h"
#include "NFeImpostos.h"
#include "NFeItens.h"
#include "NFeTotais.h"
#include "ProcNFe.h"
#include "Signature.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The NF-e document model: one NF-e or NFC-e (model 55 or 65) as a tree of
// plain objects named after the groups and elements of the published layout
// (2.00, 3.10, 4.00). The NF-e services, the NFC-e screen and the reader fill
// it; the writer writes it; the receipt reads it. It keeps no layout rule.
//
// Conventions of every model class: texts start empty, numbers at 0,
// enumerations at their first value unless noted, date-times at
// TValorCampo::DataHoraZero() (not set). Amounts, quantities and rates are
// Currency; a class owns its groups and lists as members, so they exist for
// its whole life; lists (TColecao) own their items. Assign copies every value,
// sub-groups and lists included. A document is used by one thread at a time.

// infNFe.
class TInfNFe : public TGrupoNFe<TInfNFe> {
public:
    // "NFe" followed by the 44-digit access key.
    QString ID;
    // The layout version; 2 while the stored value is 0 or less.
    double Versao() const;
    void SetVersao(double Valor) { FVersao = Valor; }
    // The versao attribute of the infNFe tag: versao="4.00" (two decimals, "." as separator).
    QString VersaoStr() const;

private:
    double FVersao = 0;
};

// infNFeSupl, NFC-e only.
class TinfNFeSupl : public TGrupoNFe<TinfNFeSupl> {
public:
    QString qrCode;
    // Where the consumer looks the document up.
    QString urlChave;
};

// refNF: a referenced paper invoice, model 1/1A or 2.
class TRefNF : public TGrupoNFe<TRefNF> {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int modelo = 0;  // element mod
    int serie = 0;
    int nNF = 0;
};

// refNFP: a referenced producer's invoice.
class TRefNFP : public TGrupoNFe<TRefNFP> {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;  // element CNPJ or CPF by its length
    QString IE;
    QString modelo;  // element mod
    int serie = 0;
    int nNF = 0;
};

// refECF: a referenced fiscal-printer coupon.
class TRefECF : public TGrupoNFe<TRefECF> {
public:
    TpcnECFModRef modelo = ECFModRefVazio;  // element mod
    QString nECF;
    QString nCOO;
};

// NFref: one reference; exactly one of its kinds is used.
class TNFrefCollectionItem : public TGrupoNFe<TNFrefCollectionItem> {
public:
    QString refNFe;  // access key of an NF-e
    QString refCTe;  // access key of a CT-e
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TColecao<TNFrefCollectionItem>;

// ide, the identification.
class TIde : public TGrupoNFe<TIde> {
public:
    int cUF = 0;
    int cNF = 0;
    QString natOp;
    TpcnIndicadorPagamento indPag = ipVista;
    int modelo = 0;  // element mod: 55 or 65
    int serie = 0;
    int nNF = 0;
    // dEmi, or dhEmi from layout 3.10.
    QDateTime dEmi = TValorCampo::DataHoraZero();
    // dSaiEnt, or dhSaiEnt from layout 3.10.
    QDateTime dSaiEnt = TValorCampo::DataHoraZero();
    // The time element hSaiEnt of layout 2.00.
    QDateTime hSaiEnt = TValorCampo::DataHoraZero();
    TpcnTipoNFe tpNF = tnEntrada;
    TpcnDestinoOperacao idDest = doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TpcnTipoImpressao tpImp = tiSemGeracao;
    TpcnTipoEmissao tpEmis = teNormal;
    int cDV = 0;
    TpcnTipoAmbiente tpAmb = taProducao;
    TpcnFinalidadeNFe finNFe = fnNormal;
    TpcnConsumidorFinal indFinal = cfNao;
    TpcnPresencaComprador indPres = pcNao;
    TpcnProcessoEmissao procEmi = peAplicativoContribuinte;
    QString verProc;
    QDateTime dhCont = TValorCampo::DataHoraZero();
    QString xJust;
};

// The values of an address of the issuer or the recipient.
struct TEnderecoNFe {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
};

// enderEmit.
class TenderEmit : public TEnderecoNFe, public TGrupoNFe<TenderEmit> {};

// enderDest.
class TenderDest : public TEnderecoNFe, public TGrupoNFe<TenderDest> {};

// emit, the issuer.
class TEmit : public TGrupoNFe<TEmit> {
public:
    QString CNPJCPF;  // element CNPJ or CPF
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;  // element enderEmit
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TpcnCRT CRT = crtRegimeNormal;
};

// avulsa: the issuing tax office of a loose invoice.
class TAvulsa : public TGrupoNFe<TAvulsa> {
public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi = TValorCampo::DataHoraZero();
    Currency vDAR;
    QString repEmi;
    QDateTime dPag = TValorCampo::DataHoraZero();
};

// dest, the recipient.
class TDest : public TGrupoNFe<TDest> {
public:
    QString CNPJCPF;  // element CNPJ or CPF
    QString idEstrangeiro;  // a foreign recipient's id
    QString xNome;
    TenderDest EnderDest;  // element enderDest
    TpcnindIEDest indIEDest = inContribuinte;
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;  // element email
};

// The values of a pickup or delivery place: an address with its party.
struct TLocalNFe : TEnderecoNFe {
    QString CNPJCPF;  // element CNPJ or CPF
    QString xNome;
    QString Email;
    QString IE;
};

// retirada, the pickup place.
class TRetirada : public TLocalNFe, public TGrupoNFe<TRetirada> {};

// entrega, the delivery place.
class TEntrega : public TLocalNFe, public TGrupoNFe<TEntrega> {};

// autXML: one party allowed to download the XML.
class TautXMLCollectionItem : public TGrupoNFe<TautXMLCollectionItem> {
public:
    QString CNPJCPF;  // element CNPJ or CPF
};
using TautXMLCollection = TColecao<TautXMLCollectionItem>;

// The document (element NFe). A new one has 1058 and "BRASIL" as the country
// of the issuer's and the recipient's addresses.
class TNFe : public TInstanciasNFe<TNFe> {
public:
    TNFe();
    TNFe(const TNFe&) = delete;
    TNFe& operator=(const TNFe&) = delete;

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;

    // Copies every value of Origem, each list with its own copies of the items.
    void Assign(const TNFe& Origem);
    // Reads the NF-e XML text AValue into this document with TNFeR::LerXml
    // (NFeR.h): nothing is reset first; its errors pass to the caller.
    void SetXMLString(const QString& AValue);
};

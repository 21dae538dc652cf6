#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Gerador.h"
#include "Leitor.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The receipt of a batch taken for later processing.
class TInfREC {
public:
    QString nRec;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    // Seconds.
    int tMed = 0;
};

// The state's answer to a batch sent for later processing.
class TretEnvNFe {
public:
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfREC infRec;

    // False when retEnviNFe is missing or a field does not convert.
    bool LerXml();
};

// The query of a batch receipt ("consReci" + the group suffix).
class TConsReciDFe {
public:
    TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg);

    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    QString nRec;

    bool GerarXML();
    // The receipt's digits and "-ped-rec.xml".
    QString ObterNomeArquivo() const;

private:
    QString FVersao;
    QString FNameSpace;
    QString FtagGrupoMsg;
};

// One document's protocol in a receipt answer.
class TProtDFeCollectionItem : public TGrupoNFe<TProtDFeCollectionItem> {
public:
    QString Id;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    // The whole protocol element.
    QString XMLprotDFe;
};
using TProtDFeCollection = TColecao<TProtDFeCollectionItem>;

// The state's answer to a receipt query.
class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString& AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;

    // The protocols are read only for a processed batch (104).
    bool LerXML();

private:
    QString FtagGrupoMsg;
};

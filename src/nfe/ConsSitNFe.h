#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Gerador.h"
#include "Leitor.h"
#include "ProcNFe.h"
#include "RetEnvEventoNFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The situation request of one document: environment, "CONSULTAR" and its key.
class TConsSitNFe {
public:
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    QString chNFe;
    QString Versao;

    // True when the writer recorded no alert; the XML is in Gerador.ArquivoFormatoXML.
    bool GerarXML();
    // The key's digits and "-ped-sit.xml".
    QString ObterNomeArquivo() const;
};

// The answer of the old cancellation service, carried by a situation answer.
class TRetCancNFe : public TGrupoNFe<TRetCancNFe> {
public:
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFE;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;
};

// One event of a situation answer, with its reader.
class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = TColecao<TRetEventoNFeCollectionItem>;

// The state's answer to the situation request; the synchronous batch answer is
// read by it too (its root renamed).
class TRetConsSitNFe {
public:
    TRetConsSitNFe();
    TRetConsSitNFe(const TRetConsSitNFe&) = delete;
    TRetConsSitNFe& operator=(const TRetConsSitNFe&) = delete;

    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString chNfe;
    QString nRec;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    // Made anew by each reading.
    TRetEventoNFeCollection& procEventoNFe() const { return *FprocEventoNFe; }
    // The whole protNFe element.
    QString XMLprotNFe;

    // False when the answer element is missing or a field does not convert.
    bool LerXml();

private:
    std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe;
};

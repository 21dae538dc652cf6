#pragma once

#include "ColecaoNFe.h"
#include "EventoNFe.h"
#include "Leitor.h"
#include "Signature.h"

#include <QByteArray>
#include <QString>

// One answer of an event answer.
class TRetInfEventoCollectionItem : public TGrupoNFe<TRetInfEventoCollectionItem> {
public:
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TColecao<TRetInfEventoCollectionItem>;

// Reads the event answer retEnvEvento, a lone retEvento, and a stored event
// (evento with its Signature, alone or with its answer).
class TRetEventoNFe {
public:
    TRetEventoNFe() = default;
    TRetEventoNFe(const TRetEventoNFe&) = delete;
    TRetEventoNFe& operator=(const TRetEventoNFe&) = delete;

    // Its Arquivo holds the text to read.
    TLeitor Leitor;
    qint64 idLote = 0;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    // The event itself, when the text holds one.
    TInfEvento InfEvento;
    TSignature signature;
    // Kept for the caller.
    QByteArray XML;

    // Reads Leitor.Arquivo; false instead of raising.
    bool LerXml();

private:
    void LerEvento();
    void LerRespostas();
};

#pragma once

#include "ColecaoNFe.h"
#include "EventoNFe.h"
#include "Gerador.h"
#include "Signature.h"

#include <QString>

// One event of a request: the event, its signature and the answer to it.
class TInfEventoCollectionItem : public TInstanciasNFe<TInfEventoCollectionItem> {
public:
    TInfEventoCollectionItem() = default;
    TInfEventoCollectionItem(const TInfEventoCollectionItem& Origem);
    TInfEventoCollectionItem& operator=(const TInfEventoCollectionItem& Origem);

    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
};
using TInfEventoCollection = TColecao<TInfEventoCollectionItem>;

// The event request envEvento: one evento element per event of the list,
// each to be signed by the caller. Also filled back from a stored event or
// from INI text.
class TEventoNFe {
public:
    TEventoNFe() = default;
    TEventoNFe(const TEventoNFe&) = delete;
    TEventoNFe& operator=(const TEventoNFe&) = delete;

    // The XML ends up in Gerador.ArquivoFormatoXML.
    TGerador Gerador;
    qint64 idLote = 0;
    // Assigning a list copies its events.
    TInfEventoCollection Evento;
    // The layout version written in the four version places of the request.
    QString Versao;

    // Writes the request (the item Ids are stored on the way); true when the
    // writer recorded no alert. Never raises for content.
    bool GerarXML();
    // The file name of a request of that kind; raises EventoException for a
    // kind that has none.
    QString ObterNomeArquivo(TpcnTpEvento tpEvento) const;
    // Loads the file and reads it by LerXMLFromString.
    bool LerXML(const QString& CaminhoArquivo);
    // Appends one event read from a stored event document (with its answer,
    // when it holds one); the reading's result.
    bool LerXMLFromString(const QString& AXML);
    // Replaces the events by those of the INI text (or of the INI file a
    // one-line argument names); CCe makes every event a CC-e. Always true.
    bool LerFromIni(const QString& AIniString, bool CCe);

private:
    void GerarEvento(TInfEventoCollectionItem& Item);
    void GerarDetalhe(const TInfEvento& Evento);
    void GerarDestEPEC(const TInfEvento& Evento, bool Modelo55);
    void GerarDocumento(const QString& ID1, const QString& ID2, const QString& Documento, bool ComAlerta);
    // "yyyy-mm-ddThh:nn:ss" with the offset of the state of Orgao on that date.
    static QString DataHoraComOffset(const QDateTime& DataHora, int Orgao);
};

// The NF-e component's holder of the correction letters to send.
class TCartaCorrecao {
public:
    TEventoNFe CCe;
};

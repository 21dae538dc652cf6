#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Gerador.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The namespace declaration of the published NF-e layout, as the root
// elements carry it.
inline const QString NAME_SPACE_NFE = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The authorisation protocol of an NF-e and the processed NF-e ("nfeProc")
// that joins the signed document with its protocol ("protNFe").
class TProcNFe : public TInstanciasNFe<TProcNFe> {
public:
    // Its own writer; GerarXML leaves the document in Gerador.ArquivoFormatoXML.
    TGerador Gerador;
    // The signed NF-e file and the saved answers of the receipt query (protNFe
    // groups) and of the situation query.
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TpcnTipoAmbiente tpAmb = taProducao;
    // Version of the authoriser's application; its first two characters name
    // the authorising state ("SV" a contingency authoriser).
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    // The layout version of the versao attributes ("4.00").
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    // The NF-e XML and the protNFe XML to join.
    QString XML_NFe;
    QString XML_prot;

    // Writes the nfeProc document. When XML_NFe and XML_prot are both empty
    // they are built first: the NF-e from PathNFe (chNFe taken from its Id),
    // the protocol from the receipt answer (the protNFe group of this key), from
    // the situation answer, or, with neither answer, from the values above.
    // Problems are alerts of Gerador (ids XR01, XR04, XR06); with any alert, or
    // without NF-e or protocol, nothing is written and the answer is false.
    // Given both answer files, nothing is built or written.
    bool GerarXML();
    // Copies every value but the writer.
    void Assign(const TProcNFe& Origem);
    // The elements tpAmb to xMotivo of infProt from the values, with
    // Recebimento as dhRecbto, then cMsg and xMsg when there is a message
    // (cMsg above 0 or xMsg not empty); the texts escaped for XML.
    QString ElementosInfProt(const QString& Recebimento) const;

private:
    // The protocol from a situation answer; empty when none can be built.
    QString ProtocoloDaSituacao();
    // The protocol from the receipt answer's protNFe group of chNFe.
    QString ProtocoloDoRecibo();
    // The protocol from the values, its texts escaped.
    QString ProtocoloDosValores() const;
};

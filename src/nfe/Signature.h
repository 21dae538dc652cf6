#pragma once

#include "ColecaoNFe.h"
#include "Gerador.h"

#include <QString>

// The four values of the XML digital signature of a document and the
// Signature block written from them (XML-DSig with Canonical XML 1.0,
// RSA-SHA1 and SHA-1, the algorithms the NF-e signature schema fixes). The
// NF-e writer appends the block to the document; the event and voiding
// requests write theirs with it too.
class TSignature : public TInstanciasNFe<TSignature> {
public:
    // Its own writer; GerarXML leaves the block in Gerador.ArquivoFormatoXML.
    TGerador Gerador;
    // "#" and the Id of the signed element ("#NFe" and the access key).
    QString URI;
    // Base64 texts.
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    // Writes the Signature block in place of what Gerador held. The three
    // values are written as they stand, an empty one as "<DigestValue></DigestValue>"
    // without alert; a value over 999 characters is written whole and leaves a
    // size alert. Earlier alerts of Gerador are kept. True when Gerador has no alert.
    bool GerarXML();
    // Empties the four values.
    void Clear();
    // Copies the four values.
    void Assign(const TSignature& Origem);
};

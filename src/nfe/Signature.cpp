/*
 * Writes an XML-DSig Signature block from four texts the caller has filled in beforehand; no
 * digest or signature is calculated here. GerarXML sends the elements in order through the
 * object's own Gerador: SignedInfo with its Reference, then SignatureValue, then KeyInfo with the
 * certificate. Clear and Assign deal with the four texts alone and leave Gerador, its output and
 * its alerts untouched.
 */
#include "Signature.h"

namespace {
const QString AlgoritmoC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
// Ends in "#" because algorithm names such as rsa-sha1 are appended straight to it.
const QString NamespaceDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// A self-closing method or transform element with its Algorithm.
QString Metodo(const QString& Elemento, const QString& Algoritmo)
{
    // The closing slash makes the element self-closing, so no matching end group is written for
    // it: Metodo("A", "x") gives A Algorithm="x"/.
    return Elemento + QStringLiteral(" Algorithm=\"") + Algoritmo + QStringLiteral("\"/");
}
}  // namespace

bool TSignature::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    // Self-closing elements raise the indentation level like opening ones; these
    // prefixes take it back down so that the indented form lines up.
    Gerador.FIgnorarTagIdentacao = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"") +
                                   AlgoritmoC14N + QStringLiteral("|/Transforms|/Reference|");

    const auto Campo = [this](const QString& ID, const QString& TAG, const QString& Valor, const QString& Descricao) {
        Gerador.wCampo(tcStr, ID, TAG, 0, 999, 1, Valor, Descricao, false);
    };

    Gerador.wGrupo(QStringLiteral("Signature xmlns=\"") + NamespaceDSig + u'"', QStringLiteral("XS01"));
    // The signature value is calculated over SignedInfo, so the algorithms, their order and the
    // Reference written here must agree with what was used when signing; after a change, existing
    // values would no longer verify.
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.wGrupo(Metodo(QStringLiteral("CanonicalizationMethod"), AlgoritmoC14N), QStringLiteral("XS03"));
    Gerador.wGrupo(Metodo(QStringLiteral("SignatureMethod"), NamespaceDSig + QStringLiteral("rsa-sha1")),
                   QStringLiteral("XS05"));
    // This group stays open until /Reference, so the transforms, the digest method and DigestValue
    // all belong to it.
    Gerador.wGrupo(QStringLiteral("Reference URI=\"") + URI + u'"', QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // Transforms apply in the order written: the Signature element is first taken out of the
    // signed content, and only then is the rest put into canonical form for the digest.
    Gerador.wGrupo(Metodo(QStringLiteral("Transform"), NamespaceDSig + QStringLiteral("enveloped-signature")),
                   QStringLiteral("SX12"));
    Gerador.wGrupo(Metodo(QStringLiteral("Transform"), AlgoritmoC14N), QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(Metodo(QStringLiteral("DigestMethod"), NamespaceDSig + QStringLiteral("sha1")),
                   QStringLiteral("XS15"));
    Campo(QStringLiteral("XS17"), QStringLiteral("DigestValue"), DigestValue, QStringLiteral("Digest Value"));
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    Campo(QStringLiteral("XS18"), QStringLiteral("SignatureValue"), SignatureValue, QStringLiteral("Signature Value"));
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Campo(QStringLiteral("XS21"), QStringLiteral("X509Certificate"), X509Certificate,
          QStringLiteral("X509 Certificate"));
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));

    return Gerador.ListaDeAlertas.isEmpty();
}

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

void TSignature::Assign(const TSignature& Origem)
{
    URI = Origem.URI;
    DigestValue = Origem.DigestValue;
    SignatureValue = Origem.SignatureValue;
    X509Certificate = Origem.X509Certificate;
}

/*
 * Signs an XML document with an enveloped signature, checks such a signature, and validates a
 * document against a schema. Both signing methods meet in AssinaCom, which strips line breaks,
 * adds a signature template where needed, parses the text, finds the signature element by XPath,
 * gets the key and lets AssinaModelo fill the template; the callers then normalise the resulting
 * text. Signing computes its values through libxml2, OpenSSL and the facade, whereas checking
 * hands the parsed tree to xmlsec1, which is initialised once per process. TDocumentoXml owns the
 * tree during each operation, so the node pointers passed around are borrowed from it. The error
 * text of xmlsec1 travels through a variable kept per thread.
 */
#include "DFeXmlSignMsXml.h"

#include "CertificadosPKCS11.h"
#include "DFeCapicom.h"
#include "DFeOpenSSL.h"
#include "DFeXmlSignLibXml2.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <memory>
#include <mutex>

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

namespace {

const char* const EspacoDSig = "http://www.w3.org/2000/09/xmldsig#";
// Besides being the default expression, this value is compared in AssinaCom to decide whether a
// text that is already signed gets another template.
const QString NoPadrao = QStringLiteral(".//ds:Signature");
const QString DeclaracaoDS = QStringLiteral("xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"");

struct TLiberaDoc {
    void operator()(xmlDoc* Doc) const { xmlFreeDoc(Doc); }
};

// The text of UTF-8 bytes; bytes that are no UTF-8 are taken one a character.
QString Decodifica(const QByteArray& Bytes)
{
    // The result is typed QString on purpose: the decoder works lazily, and the conversion to
    // QString is what runs it, so hasError() is meaningful only afterwards. A lone byte E7, which
    // is no valid UTF-8, sends the whole text through Latin-1 and becomes "ç".
    QStringDecoder Decodificador(QStringDecoder::Utf8);
    QString Texto = Decodificador(Bytes);
    return Decodificador.hasError() ? QString::fromLatin1(Bytes) : Texto;
}

QString Atributo(xmlNode* No, const char* Nome)
{
    // xmlGetProp returns a copy that must be freed here. A null node and a missing attribute both
    // end as a null string.
    xmlChar* Valor = No ? xmlGetProp(No, reinterpret_cast<const xmlChar*>(Nome)) : nullptr;
    const QString Texto = Valor ? QString::fromUtf8(reinterpret_cast<const char*>(Valor)) : QString();
    xmlFree(Valor);
    return Texto;
}

// The stand-in of the DOM document: a libxml2 tree with the namespaces its XPath queries may use.
class TDocumentoXml {
public:
    bool loadXML(const QString& Texto)
    {
        // reset frees the previous tree, so nodes selected before a second load must no longer be
        // used.
        FDoc.reset(LeXmlSeguro(Texto.toUtf8(), &parseError));
        return FDoc != nullptr;
    }
    xmlDoc* Doc() const { return FDoc.get(); }
    void setSelectionNamespaces(const QString& Declaracoes)
    {
        // Each call replaces the whole list of prefixes; it has to run before a query that uses
        // them.
        FEspacos.clear();
        // Group 1 is the prefix, group 2 the opening quote and group 3 the URI; \2 demands the
        // same quote at the end. For example, xmlns:a='urn:x' gives the pair "a" and "urn:x",
        // while a default xmlns='urn:x' has no prefix and is passed over.
        static const QRegularExpression Declaracao(
            QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*(['\"])(.*?)\\2"));
        for (auto It = Declaracao.globalMatch(Declaracoes); It.hasNext();) {
            const auto M = It.next();
            FEspacos.append({M.captured(1).toUtf8(), M.captured(3).toUtf8()});
        }
    }
    // The first element the expression selects from Contexto (the document when null).
    xmlNode* selectSingleNode(const QString& XPath, xmlNode* Contexto = nullptr) const
    {
        xmlXPathContext* Ctx = xmlXPathNewContext(FDoc.get());
        if (!Ctx)
            return nullptr;
        for (const auto& [Prefixo, Uri] : FEspacos)
            xmlXPathRegisterNs(Ctx, reinterpret_cast<const xmlChar*>(Prefixo.constData()),
                               reinterpret_cast<const xmlChar*>(Uri.constData()));
        // Relative expressions start at this node. With the document node as the start,
        // ".//ds:Signature" also reaches a Signature that is the root element itself.
        Ctx->node = Contexto ? Contexto : reinterpret_cast<xmlNode*>(FDoc.get());
        // An expression that does not compile selects nothing, quietly.
        Ctx->error = [](void*, xmlError*) {};
        const QByteArray Expressao = XPath.toUtf8();
        xmlXPathObject* Resultado = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(Expressao.constData()), Ctx);
        xmlNode* Achado = nullptr;
        // An expression may also yield a number, a string or a boolean, and a node set may hold
        // attributes or text; only an element is accepted, so callers can treat the result as one.
        if (Resultado && Resultado->type == XPATH_NODESET && Resultado->nodesetval)
            for (int I = 0; I < Resultado->nodesetval->nodeNr && !Achado; ++I)
                if (Resultado->nodesetval->nodeTab[I]->type == XML_ELEMENT_NODE)
                    Achado = Resultado->nodesetval->nodeTab[I];
        // This frees the result set but not the elements in it, which belong to the document;
        // Achado therefore stays valid after both calls.
        xmlXPathFreeObject(Resultado);
        xmlXPathFreeContext(Ctx);
        return Achado;
    }

    TErroXml parseError;

private:
    std::unique_ptr<xmlDoc, TLiberaDoc> FDoc;
    QList<std::pair<QByteArray, QByteArray>> FEspacos;
};

// The key object of a certificate's key provider: the key where it is kept.
struct TChaveXml {
    std::shared_ptr<EVP_PKEY> Chave;
    explicit operator bool() const { return Chave != nullptr; }
};

// The key that the provider information of the certificate names (on its token,
// or in memory); empty when it cannot be used.
TChaveXml CriaChaveDoProvedor(TCertificadoPKCS11* Certificado)
{
    TChaveXml Chave;
    if (!Certificado)
        return Chave;
    int Tipo = 0;
    QString Provedor, Container;
    // The type and the two names must agree. A nonzero Tipo with an empty Container gives an empty
    // key, and so does Tipo 0 with both names filled in.
    GetProviderInfo(*Certificado, Tipo, Provedor, Container);
    // A token key is named by its module and URI; a key in memory by nothing.
    if ((Tipo != 0) != (!Provedor.isEmpty() && !Container.isEmpty()))
        return Chave;
    // The shared pointer takes over the reference obtained here and releases it with EVP_PKEY_free
    // when its last copy goes.
    if (EVP_PKEY* K = Certificado->Chave())
        Chave.Chave = std::shared_ptr<EVP_PKEY>(K, EVP_PKEY_free);
    return Chave;
}

// Signs Dados in two passes: the first call only asks for the largest size, the second writes the
// signature and reports the real length, to which the buffer is cut. The hashing happens inside,
// so Dados must be the plain bytes and not their digest. With a 2048-bit RSA key the result has
// 256 bytes. Any failure yields an empty array.
QByteArray AssinaBytes(EVP_PKEY* Chave, TSSLDgst Digest, const QByteArray& Dados)
{
    const EVP_MD* Md = DigestOpenSSL(Digest);
    EVP_MD_CTX* Ctx = EVP_MD_CTX_new();
    QByteArray Assinatura;
    size_t Tamanho = 0;
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Dados.constData());
    if (Ctx && EVP_DigestSignInit(Ctx, nullptr, Md, nullptr, Chave) == 1 &&
        EVP_DigestSign(Ctx, nullptr, &Tamanho, Bytes, size_t(Dados.size())) == 1) {
        Assinatura.resize(qsizetype(Tamanho));
        if (EVP_DigestSign(Ctx, reinterpret_cast<unsigned char*>(Assinatura.data()), &Tamanho, Bytes,
                           size_t(Dados.size())) == 1)
            Assinatura.resize(qsizetype(Tamanho));
        else
            Assinatura.clear();
    }
    EVP_MD_CTX_free(Ctx);
    return Assinatura;
}

// The element whose Id attribute is Id.
xmlNode* ElementoDoId(xmlNode* No, const QString& Id)
{
    // Goes through the siblings from No on, looking at each element before its descendants, so
    // with duplicate values the first in document order is returned.
    for (; No; No = No->next) {
        if (No->type != XML_ELEMENT_NODE)
            continue;
        if (Atributo(No, "Id") == Id)
            return No;
        if (xmlNode* Achado = ElementoDoId(No->children, Id))
            return Achado;
    }
    return nullptr;
}

// Makes every Id attribute an ID of the document, so that a reference "#..." finds its element.
void RegistraIds(xmlDoc* Doc, xmlNode* No)
{
    for (; No; No = No->next) {
        if (No->type != XML_ELEMENT_NODE)
            continue;
        // The attribute name alone does not make an ID in libxml2; without a DTD to declare it,
        // the attribute must be registered by hand.
        if (xmlAttr* Id = xmlHasProp(No, reinterpret_cast<const xmlChar*>("Id"))) {
            xmlChar* Valor = xmlNodeListGetString(Doc, Id->children, 1);
            // A value already registered is left alone, so of two elements with the same Id the
            // first in document order keeps it, the same choice ElementoDoId makes when signing.
            if (Valor && !xmlGetID(Doc, Valor))
                xmlAddID(nullptr, Doc, Valor, Id);
            xmlFree(Valor);
        }
        RegistraIds(Doc, No->children);
    }
}

void PoeTexto(xmlNode* No, const QByteArray& Texto)
{
    // Adding content appends, so the old content must go first or the new value would follow it.
    // The added text is taken as raw characters, with no entity parsing.
    xmlNodeSetContent(No, nullptr);
    xmlNodeAddContentLen(No, reinterpret_cast<const xmlChar*>(Texto.constData()), int(Texto.size()));
}

// The stand-in of the digital-signature object's sign(key, 2): the digest of the
// reference, the signature value of SignedInfo with the key and the certificates
// in KeyInfo's X509Data. False when the template lacks a part or the key fails.
bool AssinaModelo(TDFeSSL* DFeSSL, xmlDoc* Doc, xmlNode* Assinatura, EVP_PKEY* Chave,
                  const QList<X509*>& Certificados)
{
    const QString DSig = QString::fromLatin1(EspacoDSig);
    xmlNode* SignedInfo = AchaElemento(Assinatura, QStringLiteral("SignedInfo"), DSig);
    xmlNode* Referencia = AchaElemento(SignedInfo, QStringLiteral("Reference"), DSig);
    xmlNode* Digest = AchaElemento(Referencia, QStringLiteral("DigestValue"), DSig);
    xmlNode* Metodo = AchaElemento(SignedInfo, QStringLiteral("SignatureMethod"), DSig);
    xmlNode* Valor = AchaElemento(Assinatura, QStringLiteral("SignatureValue"), DSig);
    xmlNode* KeyInfo = AchaElemento(Assinatura, QStringLiteral("KeyInfo"), DSig);
    // All six parts must be in the template before anything is written, so a false from here
    // leaves the tree untouched; later failures may leave it partly filled.
    if (!SignedInfo || !Referencia || !Digest || !Metodo || !Valor || !KeyInfo)
        return false;
    // The shared reader takes XML text, so the attribute is wrapped in a small element for it. The
    // algorithm read here serves both the digest of the reference and the signature value.
    const TSSLDgst Algoritmo = TDFeSSLXmlSignClass::LerAlgoritmoAssinatura(
        QStringLiteral("<SignatureMethod Algorithm=\"%1\"/>").arg(Atributo(Metodo, "Algorithm")));

    // An empty URI leaves Referido null, which makes the canonical form cover the whole document.
    // "#A1" looks for the element whose Id is "A1"; a URI without "#", or one that matches no
    // element, ends the signing.
    const QString URI = Atributo(Referencia, "URI");
    xmlNode* Referido = nullptr;
    if (!URI.isEmpty()) {
        Referido = URI.startsWith(u'#') ? ElementoDoId(xmlDocGetRootElement(Doc), URI.mid(1)) : nullptr;
        if (!Referido)
            return false;
    }
    // The signature's own subtree is left out, since writing its values would otherwise change the
    // bytes just digested. This step must precede the next one: SignedInfo contains DigestValue,
    // so it can be signed only once the digest is in place.
    PoeTexto(Digest, DigestXmlBase64(DFeSSL, XmlCanonicoNo(Doc, Referido, Assinatura), Algoritmo));
    const QByteArray Bytes = AssinaBytes(Chave, Algoritmo, XmlCanonicoNo(Doc, SignedInfo));
    if (Bytes.isEmpty())
        return false;
    PoeTexto(Valor, Bytes.toBase64());

    // KeyInfo lies outside SignedInfo and inside the subtree excluded from the digest, so changing
    // it after signing does not invalidate the signature.
    xmlNode* X509Data = AchaElemento(KeyInfo, QStringLiteral("X509Data"), DSig);
    if (X509Data) {
        while (X509Data->children) {
            xmlNode* Filho = X509Data->children;
            // xmlFreeNode does not detach a node, so without unlinking first the loop would read
            // the freed child again.
            xmlUnlinkNode(Filho);
            xmlFreeNode(Filho);
        }
    } else {
        X509Data = xmlNewChild(KeyInfo, KeyInfo->ns, reinterpret_cast<const xmlChar*>("X509Data"), nullptr);
    }
    for (X509* Certificado : Certificados) {
        // A null pointer makes i2d_X509 allocate the buffer itself, hence the OPENSSL_free below.
        unsigned char* Der = nullptr;
        const int Tamanho = i2d_X509(Certificado, &Der);
        if (Tamanho <= 0)
            return false;
        const QByteArray Base64 = QByteArray(reinterpret_cast<const char*>(Der), Tamanho).toBase64();
        OPENSSL_free(Der);
        xmlNewTextChild(X509Data, KeyInfo->ns, reinterpret_cast<const xmlChar*>("X509Certificate"),
                        reinterpret_cast<const xmlChar*>(Base64.constData()));
    }
    return true;
}

// --- xmlsec1 -------------------------------------------------------------------------------

thread_local QString UltimoErroXmlSec;

// Joins the parts that say something, skipping null, empty and "unknown" ones: function "f",
// subject "unknown" and message "m" give "f: m". Each report overwrites the one before, so only
// the last of a thread remains.
void GuardaErroXmlSec(const char*, int, const char* Funcao, const char* Objeto, const char* Sujeito, int,
                      const char* Mensagem)
{
    QStringList Partes;
    for (const char* Parte : {Funcao, Objeto, Sujeito, Mensagem})
        if (Parte && *Parte && qstrcmp(Parte, "unknown") != 0)
            Partes << QString::fromUtf8(Parte);
    UltimoErroXmlSec = Partes.join(QStringLiteral(": "));
}

bool IniciaXmlSec()
{
    // The outcome is kept for the life of the process: a failed start is not tried again, and
    // later calls return the same false.
    static bool Pronto = false;
    static std::once_flag Iniciado;
    std::call_once(Iniciado, [] {
        // libxml2 and OpenSSL come first because xmlsec1 builds on both; the chain in the next
        // statement stops at the first step that fails.
        IniciaLibXml2();
        IniciaOpenSSL();
        Pronto = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
        xmlSecErrorsSetCallback(GuardaErroXmlSec);
    });
    return Pronto;
}

}  // namespace

void PadroesAssinaturaMsXml(QString& SignatureNode, QString& SelectionNamespaces)
{
    if (SignatureNode.isEmpty())
        SignatureNode = NoPadrao;
    // The comparison is with the exact text at the start. A value that declares only
    // xmlns:a='urn:x' becomes the ds declaration, a space and then that value, so the ds prefix
    // used by the queries here is known.
    if (SelectionNamespaces.isEmpty())
        SelectionNamespaces = DeclaracaoDS;
    else if (SelectionNamespaces.left(DeclaracaoDS.size()) != DeclaracaoDS)
        SelectionNamespaces = DeclaracaoDS + u' ' + SelectionNamespaces;
}

// --- TDFeSSLXmlSignMsXml ---------------------------------------------------------------------

QByteArray TDFeSSLXmlSignMsXml::AssinaCom(void* CertContext, bool ComCertificadoDoStore,
                                          const QByteArray& ConteudoXML, const QString& docElement,
                                          QString SignatureNode, QString SelectionNamespaces,
                                          const QString& IdSignature, const QString& IdAttr, const QString& ErroNo,
                                          const QString& ErroChave)
{
    // Line breaks go before the digest is taken, so that the text sent is the text signed.
    QString Texto = Decodifica(ConteudoXML);
    Texto.remove(u'\r');
    Texto.remove(u'\n');
    PadroesAssinaturaMsXml(SignatureNode, SelectionNamespaces);
    // Needs the defaults filled in above. A text already signed keeps its Signature element, which
    // is then filled anew, but only under the default expression; with any other expression, or
    // without a signature, a template is inserted.
    if (!XmlEstaAssinado(Texto) || SignatureNode != NoPadrao)
        Texto = IncluirElementoAssinatura(Texto, false, docElement, IdSignature, IdAttr);

    TDocumentoXml Documento;
    if (!Documento.loadXML(Texto))
        throw EZIVoDFeException(QStringLiteral("Não foi possível carregar XML\r\n") + Texto);
    Documento.setSelectionNamespaces(SelectionNamespaces);
    xmlNode* Assinatura = Documento.selectSingleNode(SignatureNode);
    if (!Assinatura)
        throw EZIVoDFeException(ErroNo);

    // CertContext must really point to a TCertificadoPKCS11, as the cast checks nothing. A null
    // pointer gives an empty key and raises ErroChave, so the use of Certificado further down is
    // not reached with null.
    auto* Certificado = static_cast<TCertificadoPKCS11*>(CertContext);
    const TChaveXml Chave = CriaChaveDoProvedor(Certificado);
    if (!Chave)
        throw EZIVoDFeException(ErroChave);
    // The list holds borrowed pointers; they are not freed here and must outlive the call to
    // AssinaModelo.
    QList<X509*> Certificados;
    if (ComCertificadoDoStore) {
        // This static_cast relies on the caller having checked the class, as
        // TDFeSSLXmlSignMsXmlCapicom::Assinar does. Every certificate of the store is written, not
        // just the one that signs.
        const auto* Capicom = static_cast<TDFeCapicom*>(FDFeSSL->SSLCryptClass());
        for (const TCertificadoPKCS11Ptr& C : Capicom->Store().Certificados)
            Certificados << C->Cert();
    } else {
        Certificados << Certificado->Cert();
    }
    if (!AssinaModelo(FDFeSSL, Documento.Doc(), Assinatura, Chave.Chave.get(), Certificados))
        throw EZIVoDFeException(QStringLiteral("Assinatura Falhou."));
    // The declaration is dropped from the output exactly when the text that was parsed did not
    // start with one.
    return XmlTexto(Documento.Doc(), !Texto.startsWith(QStringLiteral("<?xml")));
}

QByteArray TDFeSSLXmlSignMsXml::Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString&,
                                        const QString& SignatureNode, const QString& SelectionNamespaces,
                                        const QString& IdSignature, const QString& IdAttr)
{
    // Has to come before the certificate context is requested in the next statement.
    FDFeSSL->CarregarCertificadoSeNecessario();
    const QByteArray Assinado =
        AssinaCom(FDFeSSL->CertContextWinApi(), false, ConteudoXML, docElement, SignatureNode, SelectionNamespaces,
                  IdSignature, IdAttr, QStringLiteral("Erro ao encontrar nó para Assinatura"),
                  QStringLiteral("Falha ao obter a Chave Privada do Certificado para Assinatura."));
    return NormalizarXmlAssinado(QString::fromUtf8(Assinado), FDFeSSL->DadosCertificado().DERBase64).toUtf8();
}

bool TDFeSSLXmlSignMsXml::Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    MsgErro.clear();
    TDocumentoXml Documento;
    // Unlike signing, validation parses the text with its line breaks, so the line and column
    // reported refer to the text as received.
    if (!Documento.loadXML(Decodifica(ConteudoXML))) {
        const TErroXml& E = Documento.parseError;
        MsgErro = QStringLiteral("Não foi possível carregar o arquivo.\r\nErr: %1, Lin: %2, Pos: %3 - %4")
                      .arg(E.Codigo)
                      .arg(E.Linha)
                      .arg(E.Coluna)
                      .arg(E.Mensagem);
        return false;
    }
    int Codigo = 0;
    QString Mensagem;
    const TResultadoEsquema Resultado = ValidaEsquemaXml(Documento.Doc(), ArqSchema, Codigo, Mensagem);
    if (Resultado == reValido)
        return true;
    // Every result other than reValido ends here; when the validator supplied no text, the message
    // names the schema file instead.
    MsgErro = Mensagem.isEmpty() ? QStringLiteral("Erro ao validar com o Schema: ") + ArqSchema : Mensagem;
    return false;
}

// There are two kinds of false: MsgErro holds a text when the check could not be carried out, and
// stays empty when it ran to its end but the signature did not match.
bool TDFeSSLXmlSignMsXml::VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString&,
                                              const QString& SignatureNode, const QString& SelectionNamespaces,
                                              const QString&, const QString&)
{
    MsgErro.clear();
    // Copies, because the defaults are written into the arguments.
    QString No = SignatureNode;
    QString Espacos = SelectionNamespaces;
    PadroesAssinaturaMsXml(No, Espacos);
    TDocumentoXml Documento;
    if (!Documento.loadXML(Decodifica(ConteudoXML))) {
        MsgErro = QStringLiteral("Não foi possível carregar o arquivo.");
        return false;
    }
    Documento.setSelectionNamespaces(Espacos);
    xmlNode* Assinatura = Documento.selectSingleNode(No);
    if (!Assinatura) {
        MsgErro = QStringLiteral("Não foi possível ler o nó de Assinatura (") + No + u')';
        return false;
    }
    // The search starts at the signature element, so a certificate in another signature of the
    // document is not picked up. If there are several, the first one selected supplies the key.
    xmlNode* Certificado = Documento.selectSingleNode(QStringLiteral(".//ds:KeyInfo/ds:X509Data/ds:X509Certificate"),
                                                      Assinatura);
    if (!Certificado) {
        MsgErro = QStringLiteral("Erro ao ler <X509Data> da Assinatura");
        return false;
    }
    xmlChar* Conteudo = xmlNodeGetContent(Certificado);
    // Decoding skips characters outside the Base64 alphabet, so line breaks within the certificate
    // do no harm. Empty content gives empty bytes, which end below as a missing key.
    const QByteArray Der =
        QByteArray::fromBase64(QByteArray(Conteudo ? reinterpret_cast<const char*>(Conteudo) : "").trimmed());
    xmlFree(Conteudo);

    if (!IniciaXmlSec()) {
        MsgErro = QStringLiteral("Erro ao verificar assinatura do arquivo: xmlsec não iniciou");
        return false;
    }
    // The key of the certificate, not a judgement on the certificate.
    xmlSecKeyPtr Chave =
        Der.isEmpty() ? nullptr
                      : xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(Der.constData()),
                                                     static_cast<xmlSecSize>(Der.size()), xmlSecKeyDataFormatCertDer, nullptr,
                                                     nullptr, nullptr);
    if (!Chave) {
        MsgErro = QStringLiteral("Erro obter a Chave Publica de <X509Certificate>");
        return false;
    }
    xmlSecDSigCtxPtr Contexto = xmlSecDSigCtxCreate(nullptr);
    if (!Contexto) {
        // The context that would have owned the key does not exist, so the key must be released
        // here.
        xmlSecKeyDestroy(Chave);
        MsgErro = QStringLiteral("Erro ao verificar assinatura do arquivo: ") + UltimoErroXmlSec;
        return false;
    }
    // From here the context owns the key and frees it in xmlSecDSigCtxDestroy; destroying it
    // separately as well would free it twice.
    Contexto->signKey = Chave;
    // Must run before the verification, which resolves a reference such as "#A1" through the
    // document's table of IDs.
    RegistraIds(Documento.Doc(), xmlDocGetRootElement(Documento.Doc()));
    // Removes what an earlier call on this thread may have left, so the message below belongs to
    // this verification.
    UltimoErroXmlSec.clear();
    bool Valida = false;
    // A negative return means that the processing itself failed. A signature that does not match
    // can return normally, so the verdict has to be read from status.
    if (xmlSecDSigCtxVerify(Contexto, Assinatura) < 0)
        MsgErro = QStringLiteral("Erro ao verificar assinatura do arquivo: ") + UltimoErroXmlSec;
    else
        Valida = Contexto->status == xmlSecDSigStatusSucceeded;
    xmlSecDSigCtxDestroy(Contexto);
    return Valida;
}

// --- TDFeSSLXmlSignMsXmlCapicom ------------------------------------------------------------

QByteArray TDFeSSLXmlSignMsXmlCapicom::Assinar(const QByteArray& ConteudoXML, const QString& docElement,
                                               const QString&, const QString& SignatureNode,
                                               const QString& SelectionNamespaces, const QString& IdSignature,
                                               const QString& IdAttr)
{
    // The checked cast gives null for any other back-end, which is refused before the certificate
    // is loaded; AssinaCom depends on this check when it reads the store.
    auto* Capicom = dynamic_cast<TDFeCapicom*>(FDFeSSL->SSLCryptClass());
    if (!Capicom)
        throw EZIVoDFeException(QStringLiteral("Erro de configuração. SSLCryptClass não é TDFeCapicom"));
    FDFeSSL->CarregarCertificadoSeNecessario();
    const QByteArray Assinado = AssinaCom(Capicom->CertificadoCapicom(), true, ConteudoXML, docElement, SignatureNode,
                                          SelectionNamespaces, IdSignature, IdAttr,
                                          QStringLiteral("É preciso carregar o template antes de assinar."),
                                          QStringLiteral("Erro ao criar a chave do CSP."));
    // Only the last certificate element written stays.
    return NormalizarXmlAssinado(QString::fromUtf8(Assinado)).toUtf8();
}

/*
 * Signs XML documents with an enveloped XMLDSig signature, checks such signatures, and validates
 * documents against an XSD, using libxml2 for the tree work and the TDFeSSL facade for hashes,
 * keys and certificates. The signing, signature checking and schema methods parse through
 * LeXmlSeguro and keep the tree in a TDoc. Signing and checking both reduce the signed part to
 * canonical bytes with XmlCanonico, so the two must keep agreeing on what is left out. When
 * signing, the content digest is taken before the signature joins the tree, and DigestValue is
 * filled before SignedInfo is signed.
 */
#include "DFeXmlSignLibXml2.h"

#include <memory>
#include <mutex>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

namespace {

// The XMLDSig namespace. DefinirNoAssinaturaPadrao hands it to AchaAssinatura, so a Signature
// element without this namespace is not matched.
const char* const EspacoDSig = "http://www.w3.org/2000/09/xmldsig#";
const QByteArray DeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Frees a document together with the nodes linked into it, also when an exception leaves the
// scope. A node taken out with xmlUnlinkNode is no longer covered and has to be freed or linked
// again.
struct TLiberaDoc {
    void operator()(xmlDoc* Doc) const { xmlFreeDoc(Doc); }
};
using TDoc = std::unique_ptr<xmlDoc, TLiberaDoc>;

QString Nome(const xmlChar* Texto)
{
    return Texto ? QString::fromUtf8(reinterpret_cast<const char*>(Texto)) : QString();
}

// A text equals a libxml2 name.
bool MesmoNome(const QString& Texto, const xmlChar* Valor)
{
    return Valor && Texto == QString::fromUtf8(reinterpret_cast<const char*>(Valor));
}

// The part of a qualified name after its ':'.
QString NomeLocal(const QString& NomeQualificado)
{
    // libxml2 keeps the prefix apart from the node name, so a search for "ns:item" would match
    // nothing; this turns it into "item". A name without ':' comes back unchanged.
    const qsizetype DoisPontos = NomeQualificado.indexOf(u':');
    return DoisPontos < 0 ? NomeQualificado : NomeQualificado.mid(DoisPontos + 1);
}

// Removes line breaks of all three styles: "a\r\nb\rc\nd" becomes "abcd". Breaks inside texts go
// too, so this may only run before the digest is taken.
QByteArray SemQuebras(QByteArray Xml)
{
    Xml.replace("\r\n", "\n");
    Xml.replace('\r', '\n');
    Xml.replace("\n", "");
    return Xml;
}

// The signed document as written, on one line without changing a byte of its content:
// the line breaks the writer puts after the declaration and at the end go, and a line
// feed inside a text (written from a "&#10;" of the document) is kept as "&#10;".
QByteArray UmaLinha(QByteArray Xml)
{
    // Both removals of the writer's own breaks must come before the replacement below. Otherwise
    // they would turn into "&#10;" outside the root element, and the result would no longer be
    // well-formed.
    if (Xml.startsWith("<?xml")) {
        const qsizetype Fim = Xml.indexOf("?>");
        if (Fim >= 0 && Xml.mid(Fim + 2, 1) == "\n")
            Xml.remove(Fim + 2, 1);
    }
    while (Xml.endsWith('\n'))
        Xml.chop(1);
    Xml.replace("\n", "&#10;");
    return Xml;
}

// The element and everything below it (the whole document when none), less the
// excluded subtree: the node set of a canonical form.
struct TSubconjunto {
    xmlNode* Elemento;
    xmlNode* Excluido;
};

// Climbs the parent links from No up to Topo. A node counts as inside itself, and a null No is
// inside nothing.
bool Dentro(xmlNode* No, xmlNode* Topo)
{
    for (; No; No = No->parent)
        if (No == Topo)
            return true;
    return false;
}

// The visibility callback of xmlC14NExecute, called for each candidate node: 1 writes it, 0 leaves
// it out. Dados is the TSubconjunto that XmlCanonicoNo keeps on its stack during the call.
int NoVisivel(void* Dados, xmlNode* No, xmlNode* Pai)
{
    const auto* S = static_cast<const TSubconjunto*>(Dados);
    // Namespace nodes and attributes belong to the element that holds them.
    xmlNode* Atual = (No == nullptr || No->type == XML_NAMESPACE_DECL) ? Pai : No;
    // The exclusion is tested first, so it wins over Elemento when the excluded subtree lies
    // inside the chosen element.
    if (S->Excluido && Dentro(Atual, S->Excluido))
        return 0;
    return !S->Elemento || Dentro(Atual, S->Elemento) ? 1 : 0;
}

// The first element named Nome (any letter case) below Inicio.
xmlNode* AchaSemCaixa(xmlNode* Inicio, const char* Nome)
{
    // Depth-first in document order. Inicio itself is not tested, unlike in AchaElemento, and
    // namespaces are ignored.
    for (xmlNode* No = Inicio ? Inicio->children : nullptr; No; No = No->next) {
        if (No->type != XML_ELEMENT_NODE)
            continue;
        if (Nome && QString::compare(Nome, reinterpret_cast<const char*>(No->name), Qt::CaseInsensitive) == 0)
            return No;
        if (xmlNode* Achado = AchaSemCaixa(No, Nome))
            return Achado;
    }
    return nullptr;
}

// The text of the node and its descendants, empty for a null node, so the result of a failed
// search can be passed straight in. The bytes are copied before libxml2's string is freed.
QByteArray Conteudo(xmlNode* No)
{
    xmlChar* Texto = No ? xmlNodeGetContent(No) : nullptr;
    const QByteArray Resultado = Texto ? QByteArray(reinterpret_cast<const char*>(Texto)) : QByteArray();
    xmlFree(Texto);
    return Resultado;
}

QByteArray TextoDoNo(xmlDoc* Doc, xmlNode* No)
{
    xmlBuffer* Buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so the text searches in VerificarAssinatura see the
    // markup without added white space.
    xmlNodeDump(Buffer, Doc, No, 0, 0);
    const QByteArray Texto(reinterpret_cast<const char*>(xmlBufferContent(Buffer)), xmlBufferLength(Buffer));
    xmlBufferFree(Buffer);
    return Texto;
}

bool EhAssinatura(xmlNode* No, const QString& Nome, const QString& Espaco)
{
    // An empty Espaco matches on the name alone; otherwise the element must have a namespace and
    // its URI must be equal, whatever prefix it uses.
    return No && No->type == XML_ELEMENT_NODE && MesmoNome(Nome, No->name) &&
           (Espaco.isEmpty() || (No->ns && MesmoNome(Espaco, No->ns->href)));
}

xmlNode* UltimoFilhoElemento(xmlNode* No)
{
    // Walks backwards past texts and comments, so white space after the last element does not hide
    // it.
    for (xmlNode* Filho = No->last; Filho; Filho = Filho->prev)
        if (Filho->type == XML_ELEMENT_NODE)
            return Filho;
    return nullptr;
}

struct TUltimoErro {
    bool Houve = false;
    int Codigo = 0;
    QString Mensagem;
    // Every error reported, in order: "<code> - <text>".
    QStringList Todos;
};

void GuardaErro(void* Contexto, xmlError* Erro)
{
    auto* Ultimo = static_cast<TUltimoErro*>(Contexto);
    if (!Erro)
        return;
    Ultimo->Houve = true;
    Ultimo->Codigo = Erro->code;
    // The message belongs to libxml2, so it is copied here; trimming drops the line feed libxml2
    // ends its messages with.
    Ultimo->Mensagem = QString::fromUtf8(Erro->message).trimmed();
    Ultimo->Todos << QStringLiteral("%1 - %2").arg(Erro->code).arg(Ultimo->Mensagem);
}

// Unloads the facade's certificate when the check ends, whatever way it ends.
struct TDescarregaNoFim {
    TDFeSSL* SSL;
    ~TDescarregaNoFim() { SSL->DescarregarCertificado(); }
};

}  // namespace

void IniciaLibXml2()
{
    static std::once_flag Iniciado;
    // Concurrent first callers wait here until the one initialisation has finished, so none of
    // them parses with a half-prepared library.
    std::call_once(Iniciado, [] { xmlInitParser(); });
}

// Parses Xml into a new document that the caller must free, or returns null. Erro is optional and
// is written only on failure. The "UTF-8" argument takes precedence over an encoding named in the
// declaration.
_xmlDoc* LeXmlSeguro(const QByteArray& Xml, TErroXml* Erro)
{
    IniciaLibXml2();
    xmlParserCtxt* Ctx = xmlNewParserCtxt();
    if (!Ctx)
        return nullptr;
    // No DTD loaded, no entity substituted, nothing fetched; errors not printed.
    xmlDoc* Doc = xmlCtxtReadMemory(Ctx, Xml.constData(), int(Xml.size()), nullptr, "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!Doc && Erro) {
        // The last error belongs to the parser context, so it has to be copied before the context
        // is freed. For parser errors libxml2 keeps the column in int2.
        const xmlError* Ultimo = xmlCtxtGetLastError(Ctx);
        Erro->Codigo = Ultimo ? Ultimo->code : XML_ERR_INTERNAL_ERROR;
        Erro->Linha = Ultimo ? Ultimo->line : 0;
        Erro->Coluna = Ultimo ? Ultimo->int2 : 0;
        Erro->Mensagem = Ultimo && Ultimo->message ? QString::fromUtf8(Ultimo->message).trimmed() : QString();
    }
    xmlFreeParserCtxt(Ctx);
    // A DOCTYPE leaves a subset on the document even when parsing succeeded. Such a document is
    // dropped here, so callers get the same null as for malformed XML, with position 1, 1 in Erro.
    if (Doc && (Doc->intSubset || Doc->extSubset)) {
        xmlFreeDoc(Doc);
        if (Erro)
            *Erro = TErroXml{XML_ERR_USER_STOP, 1, 1, QStringLiteral("Declaração DOCTYPE não aceita")};
        return nullptr;
    }
    return Doc;
}

// Writes inclusive C14N 1.0 without comments. With neither Elemento nor Excluido the whole
// document is written; otherwise NoVisivel filters node by node. The node stays in its tree, so
// namespaces declared on its ancestors still appear in its canonical form.
QByteArray XmlCanonicoNo(_xmlDoc* Doc, _xmlNode* Elemento, _xmlNode* Excluido)
{
    xmlOutputBuffer* Saida = xmlAllocOutputBuffer(nullptr);
    if (!Saida)
        throw EZIVoDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
    TSubconjunto Subconjunto{Elemento, Excluido};
    const int Resultado =
        (Elemento || Excluido) ? xmlC14NExecute(Doc, NoVisivel, &Subconjunto, XML_C14N_1_0, nullptr, 0, Saida)
                               : xmlC14NDocSaveTo(Doc, nullptr, XML_C14N_1_0, nullptr, 0, Saida);
    QByteArray Bytes;
    // Copied before the close below, which releases the buffer. An empty result is treated as a
    // failure, so a caller never hashes zero bytes by mistake.
    if (Resultado >= 0)
        Bytes = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(Saida)),
                           int(xmlOutputBufferGetSize(Saida)));
    xmlOutputBufferClose(Saida);
    if (Resultado < 0 || Bytes.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
    return Bytes;
}

QByteArray XmlTexto(_xmlDoc* Doc, bool SemDeclaracao)
{
    xmlBuffer* Buffer = xmlBufferCreate();
    // XML_SAVE_NO_EMPTY writes an empty element as "<a></a>" instead of "<a/>", which is also how
    // the canonical form writes it.
    xmlSaveCtxt* Ctx =
        xmlSaveToBuffer(Buffer, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML | (SemDeclaracao ? XML_SAVE_NO_DECL : 0));
    xmlSaveDoc(Ctx, Doc);
    // Closing flushes the pending output into Buffer, so the text may be read only after this
    // call.
    xmlSaveClose(Ctx);
    const QByteArray Texto(reinterpret_cast<const char*>(xmlBufferContent(Buffer)), xmlBufferLength(Buffer));
    xmlBufferFree(Buffer);
    return Texto;
}

// Compiles the schema file on each call and checks Doc against it. Codigo and Mensagem are reset
// first and stay 0 and empty when valid or when a context could not be created; the enum result
// tells those cases apart.
TResultadoEsquema ValidaEsquemaXml(_xmlDoc* Doc, const QString& ArqSchema, int& Codigo, QString& Mensagem)
{
    Codigo = 0;
    Mensagem.clear();
    const QByteArray Arquivo = ArqSchema.toLocal8Bit();
    xmlSchemaParserCtxt* Parser = xmlSchemaNewParserCtxt(Arquivo.constData());
    if (!Parser)
        return reSemContextoEsquema;
    TUltimoErro ErroEsquema;
    xmlSchemaSetParserStructuredErrors(Parser, GuardaErro, &ErroEsquema);
    xmlSchema* Esquema = xmlSchemaParse(Parser);
    TResultadoEsquema Resultado = reValido;
    if (!Esquema) {
        Resultado = reEsquemaInvalido;
        Codigo = ErroEsquema.Codigo;
        Mensagem = ErroEsquema.Mensagem;
    } else if (xmlSchemaValidCtxt* Validacao = xmlSchemaNewValidCtxt(Esquema); !Validacao) {
        Resultado = reSemContextoValidacao;
    } else {
        TUltimoErro Ultimo;
        xmlSchemaSetValidStructuredErrors(Validacao, GuardaErro, &Ultimo);
        // Any non-zero result counts as invalid: positive for schema violations, negative for an
        // internal failure. The latter may report nothing and leave Mensagem empty, which Validar
        // covers with a general text.
        if (xmlSchemaValidateDoc(Validacao, Doc) != 0) {
            Resultado = reInvalido;
            Codigo = Ultimo.Codigo;
            // Codigo is that of the last error only, while the message lists them all, one per
            // line.
            Mensagem = Ultimo.Todos.join(QStringLiteral("\r\n"));
        }
        xmlSchemaFreeValidCtxt(Validacao);
    }
    xmlSchemaFree(Esquema);
    xmlSchemaFreeParserCtxt(Parser);
    return Resultado;
}

_xmlNode* AchaElemento(_xmlNode* Inicio, const QString& NomeElemento, const QString& Espaco)
{
    if (!Inicio)
        return nullptr;
    auto Combina = [&](xmlNode* No) {
        return No->type == XML_ELEMENT_NODE && MesmoNome(NomeElemento, No->name) &&
               (Espaco.isEmpty() || (No->ns && MesmoNome(Espaco, No->ns->href)));
    };
    // The start node itself may be the match, and a blank name means the start node. The search
    // below it is depth-first, so the first match in document order wins.
    if (NomeElemento.trimmed().isEmpty() || Combina(Inicio))
        return Inicio;
    for (xmlNode* Filho = Inicio->children; Filho; Filho = Filho->next) {
        if (Filho->type != XML_ELEMENT_NODE)
            continue;
        if (xmlNode* Achado = AchaElemento(Filho, NomeElemento, Espaco))
            return Achado;
    }
    return nullptr;
}

QByteArray XmlCanonico(_xmlDoc* Doc, const QString& NomeElemento)
{
    xmlNode* Raiz = xmlDocGetRootElement(Doc);
    if (!Raiz)
        throw EZIVoDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
    // Must be tested before the search: AchaElemento would answer an empty name with the root
    // element, whereas here it stands for the whole document.
    if (NomeElemento.isEmpty())
        return XmlCanonicoNo(Doc, nullptr);
    xmlNode* Elemento = AchaElemento(Raiz, NomeLocal(NomeElemento));
    if (!Elemento)
        throw EZIVoDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    return XmlCanonicoNo(Doc, Elemento);
}

QByteArray DigestXmlBase64(TDFeSSL* DFeSSL, const QByteArray& Canonico, TSSLDgst Digest)
{
    // The final false asks for a plain hash; the call for SignatureValue in Assinar passes true to
    // have it signed.
    return DFeSSL->CalcHash(Canonico, Digest, outBase64, false);
}

// --- TDFeSSLXmlSignLibXml2 -----------------------------------------------------------------

void TDFeSSLXmlSignLibXml2::DefinirNoAssinaturaPadrao(QString& SignatureNode, QString& SelectionNamespaces)
{
    SignatureNode = QStringLiteral("Signature");
    SelectionNamespaces = QString::fromLatin1(EspacoDSig);
}

namespace {
// The signature element of a document: below the parent of infElement (or the root), or after it.
xmlNode* AchaAssinatura(TDFeSSLXmlSignLibXml2& Assinador, xmlDoc* Doc, const QString& infElement,
                        QString SignatureNode, QString SelectionNamespaces)
{
    xmlNode* Raiz = xmlDocGetRootElement(Doc);
    if (!Raiz)
        return nullptr;
    // The two strings are this function's own copies, so the defaults set here do not reach the
    // caller's arguments.
    Assinador.DefinirNoAssinaturaPadrao(SignatureNode, SelectionNamespaces);
    xmlNode* P = Raiz;
    if (!infElement.isEmpty()) {
        P = AchaElemento(Raiz, NomeLocal(infElement));
        if (!P)
            return nullptr;
        // Starts from the element that holds infElement: in "<doc><inf/><Signature/></doc>" with
        // "inf", P becomes doc and its last element is the signature. When infElement is the root,
        // its parent is the document node and P stays on the root.
        if (P->parent && P->parent->type == XML_ELEMENT_NODE)
            P = P->parent;
    }
    // For each base, first its last child element is tried, then the siblings after it. The root
    // comes second, for a signature placed there although infElement lies deeper.
    for (xmlNode* Base : {P, Raiz}) {
        if (xmlNode* Ultimo = UltimoFilhoElemento(Base); EhAssinatura(Ultimo, SignatureNode, SelectionNamespaces))
            return Ultimo;
        for (xmlNode* Irmao = Base->next; Irmao; Irmao = Irmao->next)
            if (EhAssinatura(Irmao, SignatureNode, SelectionNamespaces))
                return Irmao;
    }
    return nullptr;
}
}  // namespace

// Returns the signed document on one line; the second argument is not used. A signature found by
// AchaAssinatura is replaced, so signing an already signed document does not add a second one
// there. Each step that fails here raises EZIVoDFeException, and the TDoc holders release the
// trees.
QByteArray TDFeSSLXmlSignLibXml2::Assinar(const QByteArray& ConteudoXML, const QString&, const QString& infElement,
                                          const QString& SignatureNode, const QString& SelectionNamespaces,
                                          const QString& IdSignature, const QString& IdAttr)
{
    IniciaLibXml2();
    // Line breaks go before the digest is taken, so that the text sent is the text signed.
    QByteArray Xml = SemQuebras(ConteudoXML);
    // Remembers that the declaration was put in here, so that the final text is written without
    // it. A declaration that XmlDeclaraUTF8 does not accept is cut off up to its "?>" before the
    // new one goes in.
    const bool Acrescentou = !XmlDeclaraUTF8(Xml);
    if (Acrescentou) {
        if (Xml.startsWith("<?xml")) {
            const qsizetype Fim = Xml.indexOf("?>");
            Xml.remove(0, Fim < 0 ? 0 : Fim + 2);
        }
        Xml.prepend(DeclaracaoUTF8);
    }
    const QString URI = ExtraiURI(QString::fromUtf8(Xml), IdAttr);

    TDoc Doc(LeXmlSeguro(Xml));
    if (!Doc)
        throw EZIVoDFeException(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
    // The old signature has to go before the canonical form is taken, or a digest over the whole
    // document would cover it. Once unlinked it no longer belongs to Doc, hence the explicit free.
    if (xmlNode* Anterior = AchaAssinatura(*this, Doc.get(), infElement, SignatureNode, SelectionNamespaces)) {
        xmlUnlinkNode(Anterior);
        xmlFreeNode(Anterior);
    }
    // Taken while the tree has no new signature yet. An empty URI signs the whole document, any
    // other only infElement.
    const QByteArray Canonico = XmlCanonico(Doc.get(), URI.isEmpty() ? QString() : infElement);

    // The template, appended as the root's last child.
    TDoc Modelo(LeXmlSeguro("<a>" + SignatureElement(URI, true, IdSignature, FDFeSSL->SSLDgst).toUtf8() + "</a>"));
    // The "<a>" wrapper gives the template a root of its own, so the signature is that root's last
    // element.
    xmlNode* ModeloAssinatura = Modelo ? UltimoFilhoElemento(xmlDocGetRootElement(Modelo.get())) : nullptr;
    xmlNode* Raiz = xmlDocGetRootElement(Doc.get());
    if (!ModeloAssinatura || !Raiz)
        throw EZIVoDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    // A deep copy, because Modelo frees its own nodes at the end of this method. After xmlAddChild
    // the copy belongs to Doc.
    xmlNode* Assinatura = xmlDocCopyNode(ModeloAssinatura, Doc.get(), 1);
    xmlAddChild(Raiz, Assinatura);

    xmlNode* Digest = AchaElemento(Assinatura, QStringLiteral("DigestValue"));
    if (!Digest)
        throw EZIVoDFeException(QStringLiteral("Node DigestValue não encontrado"));
    const QByteArray DigestValue = DigestXmlBase64(FDFeSSL, Canonico, FDFeSSL->SSLDgst);
    // DigestValue lies inside SignedInfo, so it must hold its final text before SignedInfo is
    // canonicalised and signed below. Changing it later would break the signature.
    xmlNodeSetContent(Digest, reinterpret_cast<const xmlChar*>(DigestValue.constData()));

    xmlNode* SignedInfo = AchaElemento(Assinatura, QStringLiteral("SignedInfo"));
    xmlNode* Valor = AchaElemento(Assinatura, QStringLiteral("SignatureValue"));
    if (!SignedInfo || !Valor)
        throw EZIVoDFeException(QStringLiteral("Node SignatureValue não encontrado"));
    // SignedInfo is canonicalised in its place in the document, since the namespaces in scope
    // there are part of the signed bytes and a verifier will see the same ones.
    const QByteArray SignatureValue =
        FDFeSSL->CalcHash(XmlCanonicoNo(Doc.get(), SignedInfo), FDFeSSL->SSLDgst, outBase64, true);
    xmlNodeSetContent(Valor, reinterpret_cast<const xmlChar*>(SignatureValue.constData()));

    xmlNode* Certificado = AchaElemento(Assinatura, QStringLiteral("X509Certificate"));
    if (!Certificado)
        throw EZIVoDFeException(QStringLiteral("X509Certificate não encontrado"));
    // The certificate lies outside SignedInfo, so filling it in after signing does not disturb the
    // signature value.
    const QByteArray Der = FDFeSSL->DadosCertificado().DERBase64.toLatin1();
    xmlNodeSetContent(Certificado, reinterpret_cast<const xmlChar*>(Der.constData()));

    // The digest covers the tree as parsed: what is written must read back as that tree.
    return UmaLinha(XmlTexto(Doc.get(), Acrescentou));
}

// True when the document fits the schema in ArqSchema, with MsgErro empty. Otherwise MsgErro tells
// whether the XML, the schema, a context or the content was the cause.
bool TDFeSSLXmlSignLibXml2::Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    IniciaLibXml2();
    MsgErro.clear();
    TDoc Doc(LeXmlSeguro(ConteudoXML));
    if (!Doc || !xmlDocGetRootElement(Doc.get())) {
        MsgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
        return false;
    }
    int Codigo = 0;
    QString Mensagem;
    switch (ValidaEsquemaXml(Doc.get(), ArqSchema, Codigo, Mensagem)) {
    case reValido:
        return true;
    case reSemContextoEsquema:
        MsgErro = QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema");
        break;
    case reEsquemaInvalido:
        MsgErro = QStringLiteral("Erro: Schema inválido");
        break;
    case reSemContextoValidacao:
        MsgErro = QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema");
        break;
    case reInvalido:
        MsgErro = Mensagem.isEmpty() ? QStringLiteral("Erro indefinido, ao validar o Documento com o Schema") : Mensagem;
        break;
    }
    return false;
}

// Checks in two stages: the content against DigestValue, then SignedInfo against SignatureValue
// with the certificate carried in the signature. The last two arguments are not used.
bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro,
                                                const QString& infElement, const QString& SignatureNode,
                                                const QString& SelectionNamespaces, const QString&, const QString&)
{
    IniciaLibXml2();
    MsgErro.clear();
    // Declared before the first return, so every way out, including an exception from XmlCanonico,
    // unloads the facade's certificate.
    TDescarregaNoFim Descarrega{FDFeSSL};
    TDoc Doc(LeXmlSeguro(ConteudoXML));
    if (!Doc) {
        MsgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
        return false;
    }
    xmlNode* Raiz = xmlDocGetRootElement(Doc.get());
    if (!Raiz) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
        return false;
    }
    xmlNode* Assinatura = AchaAssinatura(*this, Doc.get(), infElement, SignatureNode, SelectionNamespaces);
    if (!Assinatura) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }
    const QString Texto = QString::fromUtf8(TextoDoNo(Doc.get(), Assinatura));
    QString URI;
    const QString Marca = QStringLiteral("<Reference URI=\"");
    if (const qsizetype Inicio = Texto.indexOf(Marca); Inicio >= 0) {
        const qsizetype Fim = Texto.indexOf(QStringLiteral("\">"), Inicio + Marca.size());
        // For '<Reference URI="#A12">' found at 0, the mark takes 16 characters and Fim is 20, so
        // 20 - 0 - 16 = 4 characters remain: "#A12".
        if (Fim >= 0)
            URI = Texto.mid(Inicio + Marca.size(), Fim - Inicio - Marca.size());
    }
    const QByteArray Digest = QByteArray::fromBase64(Conteudo(AchaSemCaixa(Assinatura, "DigestValue")).trimmed());
    const TSSLDgst Algoritmo = LerAlgoritmoAssinatura(Texto);

    QByteArray Canonico;
    if (!URI.isEmpty()) {
        Canonico = XmlCanonico(Doc.get(), infElement);
    } else {
        // An empty URI covers the document without its signature, as in Assinar, where the digest
        // precedes the signature. The node is only detached, not freed, because its values are
        // still read further down.
        xmlUnlinkNode(Assinatura);
        try {
            Canonico = XmlCanonico(Doc.get(), Nome(Raiz->name));
        } catch (...) {
            // Linked back on failure too, so that Doc owns the node again and frees it.
            xmlAddChild(Raiz, Assinatura);
            throw;
        }
        // Back in the tree before SignedInfo is canonicalised, which needs the namespaces declared
        // above it.
        xmlAddChild(Raiz, Assinatura);
    }
    if (!FDFeSSL->ValidarHash(Canonico, Algoritmo, Digest, false)) {
        MsgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        return false;
    }

    const QString Certificado = QString::fromLatin1(Conteudo(AchaSemCaixa(Assinatura, "X509Certificate")).trimmed());
    // Has to come before the signature check at the end, which uses the key of the certificate
    // loaded here.
    if (!FDFeSSL->CarregarCertificadoPublico(Certificado)) {
        MsgErro = QStringLiteral("Certificado da assinatura inválido");
        return false;
    }
    xmlNode* SignedInfo = AchaElemento(Assinatura, QStringLiteral("SignedInfo"));
    if (!SignedInfo)
        return false;
    // Text that decodes to nothing counts as a failed check without asking the facade.
    const QByteArray Valor = QByteArray::fromBase64(Conteudo(AchaSemCaixa(Assinatura, "SignatureValue")).trimmed());
    return !Valor.isEmpty() && FDFeSSL->ValidarHash(XmlCanonicoNo(Doc.get(), SignedInfo), Algoritmo, Valor, true);
}

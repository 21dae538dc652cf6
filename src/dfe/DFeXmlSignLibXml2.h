#pragma once

#include "DFeSSL.h"

struct _xmlDoc;
struct _xmlNode;

// The XML-signature and schema back-end on libxml2: an enveloped XML Signature
// (Canonical XML 1.0, the facade's digest) of one element, its check, and the
// validation against an XML Schema. Digests and RSA signatures come from the
// facade's certificate back-end. Documents are parsed without a DTD: no entity
// is expanded and nothing outside the text is read.
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

    QByteArray Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                       const QString& IdAttr) override;
    bool Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro) override;
    bool VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString& infElement,
                             const QString& SignatureNode, const QString& SelectionNamespaces,
                             const QString& IdSignature, const QString& IdAttr) override;
    QString NomeClasse() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

    // The signature sought is always "Signature" in the XML-DSig namespace.
    virtual void DefinirNoAssinaturaPadrao(QString& SignatureNode, QString& SelectionNamespaces);
};

// --- Routines the signers share ------------------------------------------------------

// Initialises libxml2 once in the process.
void IniciaLibXml2();
// Where and why a text could not be read as XML.
struct TErroXml {
    int Codigo = 0;
    int Linha = 0;
    int Coluna = 0;
    QString Mensagem;
};
// Parses an XML text (line breaks already removed by the caller where that
// matters): no DTD, no entity expansion, no network; a document that declares a
// DOCTYPE is refused. Null when it cannot be read, with the parser's last error
// in Erro. Free with xmlFreeDoc.
_xmlDoc* LeXmlSeguro(const QByteArray& Xml, TErroXml* Erro = nullptr);
// The inclusive Canonical XML 1.0 (no comments) of Elemento with its in-scope
// namespaces (of the whole document when null), leaving out the subtree of
// Excluido (an enveloped signature). Raises "Erro ao aplicar transformação C14N".
QByteArray XmlCanonicoNo(_xmlDoc* Doc, _xmlNode* Elemento, _xmlNode* Excluido = nullptr);
// The document as UTF-8 text, empty elements as start and end tags.
QByteArray XmlTexto(_xmlDoc* Doc, bool SemDeclaracao);
// Validation against the XML Schema in the file ArqSchema; for a schema that cannot
// be read, the code and text of its last error; for a document that fails, the code
// of the last error and every error as "<code> - <text>", one a line (CR LF).
enum TResultadoEsquema { reValido, reSemContextoEsquema, reEsquemaInvalido, reSemContextoValidacao, reInvalido };
TResultadoEsquema ValidaEsquemaXml(_xmlDoc* Doc, const QString& ArqSchema, int& Codigo, QString& Mensagem);
// The inclusive Canonical XML 1.0 (no comments) of the element named Nome (the
// part after a ':' counts), with its in-scope namespaces, in its own document;
// of the whole document when Nome is empty. Raises EZIVoDFeException "Erro:
// Falha ao localizar o nó Raiz", "Erro ao selecionar os elementos do XML." or
// "Erro ao aplicar transformação C14N".
QByteArray XmlCanonico(_xmlDoc* Doc, const QString& Nome);
// The digest of the canonical bytes in Base64, through the facade.
QByteArray DigestXmlBase64(TDFeSSL* DFeSSL, const QByteArray& Canonico, TSSLDgst Digest);
// The first element named Nome (namespace Espaco when not empty) from Inicio,
// depth-first; Inicio itself when it matches or Nome is blank.
_xmlNode* AchaElemento(_xmlNode* Inicio, const QString& Nome, const QString& Espaco = QString());

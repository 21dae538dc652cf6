#pragma once

#include "DFeSSL.h"

// The XML-signature back-ends of the MSXML choices, on libxml2 and xmlsec1: the
// signature element is found by an XPath expression (SignatureNode, with the
// prefixes of SelectionNamespaces), the template is filled with the digest of
// the referenced element (or of the whole document for an empty URI), the
// signature value comes from the certificate's key where it is kept (a token
// signs on the token) and the certificate goes into KeyInfo. The check runs
// xmlsec1 with the key of the certificate inside the signature, without a trust
// decision on that certificate. Line breaks are taken out before signing.
class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

    QByteArray Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                       const QString& IdAttr) override;
    bool Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro) override;
    bool VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString& infElement,
                             const QString& SignatureNode, const QString& SelectionNamespaces,
                             const QString& IdSignature, const QString& IdAttr) override;
    QString NomeClasse() const override { return QStringLiteral("TDFeSSLXmlSignMsXml"); }

protected:
    // Signs with the key and certificates of one certificate object; the text
    // (declaration kept when it had one), to be normalised by the caller.
    QByteArray AssinaCom(void* CertContext, bool ComCertificadoDoStore, const QByteArray& ConteudoXML,
                         const QString& docElement, QString SignatureNode, QString SelectionNamespaces,
                         const QString& IdSignature, const QString& IdAttr, const QString& ErroNo,
                         const QString& ErroChave);
};

// The same, with the key and the certificate of the CAPICOM back-end's own
// certificate object and memory store; any other certificate back-end is refused.
class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
public:
    using TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml;

    QByteArray Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                       const QString& IdAttr) override;
    QString NomeClasse() const override { return QStringLiteral("TDFeSSLXmlSignMsXmlCapicom"); }
};

// The defaults of both parameters: an empty SignatureNode is ".//ds:Signature";
// SelectionNamespaces begins with the declaration of the prefix ds.
void PadroesAssinaturaMsXml(QString& SignatureNode, QString& SelectionNamespaces);

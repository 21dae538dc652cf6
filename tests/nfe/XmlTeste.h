#pragma once

#include <QByteArray>
#include <QString>

// xmllint as the outside judge of the XML the writers produce.
namespace XmlTeste {
// The file of the repository's NF-e 3.10 schema package.
QString EsquemaNFe(const QString& Arquivo);
// Checks Xml with xmllint: well-formed and, with Esquema, valid against that
// schema file. Empty when accepted, else xmllint's messages.
QString Rejeicao(const QByteArray& Xml, const QString& Esquema = QString());
}

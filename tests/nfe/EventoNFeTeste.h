#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Shared pieces of the event message tests.
namespace EventoNFeTeste {
// A valid key of the test issuer (CNPJ 11222333000181) in São Paulo, of model 55 or 65.
QString Chave(int Modelo = 55, int Numero = 123);
// A valid key of another issuer, for the substituting NFC-e.
QString OutraChave();
// 05/03/2024 10:20:30, local time.
QDateTime Instante();
// Signs the first Signature template of Xml (the element infEvento named by
// its reference) with xmlsec1 and the test company's key and certificate.
QByteArray AssinaXmlSec(const QByteArray& Xml);
}

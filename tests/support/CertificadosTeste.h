#pragma once

#include <QByteArray>
#include <QString>

// Certificates made at test time with OpenSSL (nothing of them is kept in the
// repository): a test authority and the leaves the certificate, signature and
// HTTPS tests need, each with an RSA 2048 key, written once a run under the
// temporary folder as PEM (certificate and key) and PKCS#12 in the default (AES)
// and the legacy (RC2-40 / 3DES) form, all with the password SenhaTeste().
enum TCertificadoTesteTipo {
    ctAC,                 // the test authority "AC TESTE PDV" (also signs the leaves below but ctOutra*)
    ctEmpresa,            // CN "EMPRESA TESTE LTDA:11222333000181", O, C=BR; until 301231235959Z (UTCTime)
    ctOtherNameTexto,     // CN without colon; otherName 2.16.76.1.3.3 = the CNPJ as UTF8String
    ctOtherNameOctet,     // the same with the CNPJ inside an OCTET STRING
    ctECPF,               // a person: otherName 2.16.76.1.3.1 = birth date 01011980, CPF 12345678909, ...
    ctVencido,            // until 991231235959Z (UTCTime, expired)
    ctAte2051,            // until 20511231235959Z (GeneralizedTime)
    ctServidor,           // server leaf for 127.0.0.1 and localhost
    ctServidorOutroNome,  // server leaf of the test authority for "outro.exemplo" only
    ctOutraAC,            // a second, unrelated authority
    ctServidorOutraAC     // server leaf for 127.0.0.1 and localhost of the second authority
};

struct TCertificadoTeste {
    QByteArray Pem;        // the certificate
    QByteArray ChavePem;   // its private key (PKCS#8)
    QByteArray Der;        // the certificate
    QByteArray Pfx;        // PKCS#12, default algorithms
    QByteArray PfxLegado;  // PKCS#12, RC2-40 for the certificate and 3DES for the key
    QString ArquivoPem, ArquivoChave, ArquivoPfx, ArquivoPfxLegado;
};

namespace CertificadosTeste {
// The certificate of that kind, made on first use.
const TCertificadoTeste& Certificado(TCertificadoTesteTipo Tipo);
// The password of every PKCS#12 made here.
QString SenhaTeste();
// xmlsec1's verdict on a signed document, trusting the test authority, with
// IdAtributo ("<namespace>:<element>") naming the element whose Id the reference
// points at (none for a reference to the whole document): empty when the
// signature verifies, else xmlsec1's output.
QString RejeicaoXmlSec(const QByteArray& Xml, const QString& IdAtributo);
}  // namespace CertificadosTeste

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include <openssl/types.h>

// Certificates with their private keys, from PKCS#11 tokens (smart cards, USB
// tokens, SoftHSM) reached through one module, or held in memory after being
// read from PKCS#12 data: the certificate store of the electronic-document
// components. A key on a token signs on the token (an OpenSSL EVP_PKEY through
// libp11) once the token is logged in with its PIN.

// Return codes of the tokens, as PKCS#11 numbers them.
constexpr unsigned long ckrOK = 0x0;
constexpr unsigned long ckrErroGeral = 0x5;
constexpr unsigned long ckrPinIncorreto = 0xA0;
constexpr unsigned long ckrPinBloqueado = 0xA4;
constexpr unsigned long ckrJaLogado = 0x100;

class TCertificadoPKCS11 {
public:
    ~TCertificadoPKCS11();
    TCertificadoPKCS11(const TCertificadoPKCS11&) = delete;
    TCertificadoPKCS11& operator=(const TCertificadoPKCS11&) = delete;

    // The certificate (owned by this object).
    X509* Cert() const { return FCert; }
    // True when the key is on a token (hardware), false when it is held in memory.
    bool NoToken() const { return FSlot != nullptr; }
    // Path of the module and label of the token (empty for a key in memory).
    QString Modulo() const { return FModulo; }
    QString Token() const { return FToken; }
    // PKCS#11 URI of the key on its token (empty for a key in memory).
    QString UriChave() const;
    // The private key, ready to sign (a new reference: free it with EVP_PKEY_free);
    // null when it cannot be used (a token not logged in).
    EVP_PKEY* Chave() const;

    // Logs in to the token with Pin: the token's return code (ckrOK when done or
    // already logged in; nothing to do for a key in memory).
    unsigned long Login(const QByteArray& Pin);
    unsigned long Logout();
    bool Logado() const;

    // Made by the functions below.
    struct TInterno;
    explicit TCertificadoPKCS11(const TInterno& Dados);

private:
    X509* FCert = nullptr;
    EVP_PKEY* FChaveMemoria = nullptr;
    void* FSlot = nullptr;  // PKCS11_SLOT of the module, which lives as long as the process
    QByteArray FId;
    QString FModulo;
    QString FToken;
};
using TCertificadoPKCS11Ptr = std::shared_ptr<TCertificadoPKCS11>;

namespace CertificadosPKCS11 {

// The module used when none is named: the p11-kit proxy, which reaches every
// module registered with p11-kit (OpenSC for smart cards, SoftHSM, vendors').
QString ModuloPadrao();
// The module the store uses (empty: ModuloPadrao()).
void DefineModulo(const QString& Caminho);
QString Modulo();

struct TToken {
    QString Rotulo;
    // The certificates that have a key on the token (same CKA_ID), in the token's order.
    QList<TCertificadoPKCS11Ptr> Certificados;
};
// The tokens of the module. False when the module cannot be loaded.
bool Tokens(QList<TToken>& Lista);

// A certificate with its key held in memory (both taken over).
TCertificadoPKCS11Ptr DaMemoria(X509* Cert, EVP_PKEY* Chave);
// A certificate without key, from DER bytes; null when they are no certificate.
TCertificadoPKCS11Ptr DoDER(const QByteArray& Der);

// The extensions as text, one block per extension; a subjectAltName lists each
// otherName as "<OID>=<value bytes as hex pairs>", one a line.
QStringList TextoExtensoes(X509* Cert);

}  // namespace CertificadosPKCS11

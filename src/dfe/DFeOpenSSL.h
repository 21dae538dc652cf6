#pragma once

#include "DFeSSL.h"

#include <openssl/types.h>

class TCertificadoPKCS11;

// The certificate and hash back-end on OpenSSL: the shop's certificate and key
// from a PKCS#12 file or PKCS#12 data, digests and RSA signatures over streams,
// and a public certificate from Base64 DER for signature checks. It reads no
// certificate store.
class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    explicit TDFeOpenSSL(TDFeSSL* ADFeSSL);
    ~TDFeOpenSSL() override;

    void* GetCertContextWinApi() override;
    QByteArray CalcHash(QIODevice* AStream, TSSLDgst Digest, bool Assina) override;
    bool ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado) override;
    void CarregarCertificado() override;
    void DescarregarCertificado() override;
    bool CarregarCertificadoPublico(const QString& DadosX509Base64) override;
    QString NomeClasse() const override { return QStringLiteral("TDFeOpenSSL"); }

    // The loaded certificate (not owned by the caller); null when none.
    X509* Certificado() const { return FCert; }

private:
    void Libera();

    // The certificate as the store layer's object, made from the PFX data on demand.
    std::shared_ptr<TCertificadoPKCS11> FCertContextWinApi;
    EVP_PKEY* FPrivKey = nullptr;
    X509* FCert = nullptr;
};

// Loads OpenSSL's default and legacy providers, once in the process (the legacy
// one opens the RC2-40 PKCS#12 files many certificates still come in).
void IniciaOpenSSL();
// The digest of Digest; raises EZIVoDFeException "Erro ao carregar Digest: " +
// its name when the library lacks it.
const EVP_MD* DigestOpenSSL(TSSLDgst Digest);
// Fills Dados from a certificate: serial number, thumbprint, subject (with the
// company name and CNPJ), the ICP-Brasil CNPJ or CPF of the extensions when the
// subject has none, end of validity (UTC), issuer and DER in Base64.
void LerDadosCertificadoX509(X509* Cert, TDadosCertificado& Dados);
// A name printed as "CN=..., O=..., C=BR": parts in the certificate's order,
// short names, values as stored.
QString NomeX509(const X509_NAME* Nome);
// Raw digest of a stream read from its start in blocks of 32768 bytes into an
// initialised digest context.
void AtualizaDigestStream(EVP_MD_CTX* Contexto, QIODevice* AStream);

/*
 * Prepares two SoftHSM tokens holding test certificates and their keys, and answers the path of
 * the PKCS#11 module that reaches them. The first call of Modulo does all the work: it writes a
 * configuration in the run's temporary folder, creates the tokens, then loads the module and has
 * Grava fill each one. Later calls only return the path.
 */
#include "TokenTeste.h"

#include "Ambiente.h"
#include "CertificadosTeste.h"

#include <QDir>
#include <mutex>
#include <stdexcept>

#include <libp11.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

const char* const ModuloSoftHSM = "/usr/lib/softhsm/libsofthsm2.so";

// Thrown inside Modulo's call_once, this leaves the flag unset, so the next call of Modulo runs
// the preparation again.
void Falha(const std::string& Etapa)
{
    throw std::runtime_error("token de teste: falha em " + Etapa);
}

// Stores a certificate of the tests with its key pair on the token labelled Rotulo.
void Grava(PKCS11_CTX* Ctx, PKCS11_SLOT* Slots, unsigned int N, const char* Rotulo, TCertificadoTesteTipo Tipo,
           unsigned char Id)
{
    // PKCS#11 pads token labels with blanks, hence the trimmed comparison.
    PKCS11_SLOT* Slot = nullptr;
    for (unsigned int I = 0; I < N; ++I)
        if (Slots[I].token && QString::fromUtf8(Slots[I].token->label).trimmed() == QLatin1String(Rotulo))
            Slot = &Slots[I];
    if (!Slot)
        Falha(Rotulo);
    const TCertificadoTeste& C = CertificadosTeste::Certificado(Tipo);
    BIO* Bio = BIO_new_mem_buf(C.ChavePem.constData(), int(C.ChavePem.size()));
    EVP_PKEY* Chave = PEM_read_bio_PrivateKey(Bio, nullptr, nullptr, nullptr);
    BIO_free(Bio);
    Bio = BIO_new_mem_buf(C.Pem.constData(), int(C.Pem.size()));
    X509* Cert = PEM_read_bio_X509(Bio, nullptr, nullptr, nullptr);
    BIO_free(Bio);
    char Nome[] = "teste";
    // The session is opened for writing and logged in as the user before anything is stored. The
    // three objects share one Id, by which a private key is matched to its certificate. The first
    // step that fails skips the rest.
    if (PKCS11_open_session(Slot, 1) != 0 || PKCS11_login(Slot, 0, TokenTeste::PinTeste().toLatin1().constData()) != 0 ||
        PKCS11_store_private_key(Slot->token, Chave, Nome, &Id, 1) != 0 ||
        PKCS11_store_public_key(Slot->token, Chave, Nome, &Id, 1) != 0 ||
        PKCS11_store_certificate(Slot->token, Cert, Nome, &Id, 1, nullptr) != 0)
        Falha(std::string("gravação em ") + Rotulo);
    // The program must find the token logged out.
    PKCS11_logout(Slot);
    EVP_PKEY_free(Chave);
    X509_free(Cert);
}

}  // namespace

namespace TokenTeste {

QString PinTeste()
{
    return QStringLiteral("4321");
}

QString SerieEmpresa()
{
    const QByteArray& Pem = CertificadosTeste::Certificado(ctEmpresa).Pem;
    BIO* Bio = BIO_new_mem_buf(Pem.constData(), int(Pem.size()));
    X509* Cert = PEM_read_bio_X509(Bio, nullptr, nullptr, nullptr);
    BIO_free(Bio);
    const ASN1_INTEGER* Serie = X509_get0_serialNumber(Cert);
    // Serie points into Cert, so its bytes are copied before Cert is freed. Bytes 01 AB become
    // "01AB".
    const QByteArray Bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(Serie)), ASN1_STRING_length(Serie));
    X509_free(Cert);
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

QString Modulo()
{
    static std::once_flag Feito;
    std::call_once(Feito, [] {
        const QString Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/softhsm");
        QDir().mkpath(Pasta + QStringLiteral("/tokens"));
        TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("/softhsm2.conf"),
                                      "directories.tokendir = " + (Pasta + QStringLiteral("/tokens")).toUtf8() +
                                          "\nobjectstore.backend = file\nlog.level = ERROR\n");
        // Both softhsm2-util and the module find their configuration through this variable, so it
        // is set before either runs.
        qputenv("SOFTHSM2_CONF", (Pasta + QStringLiteral("/softhsm2.conf")).toUtf8());
        for (const char* Rotulo : {"TOKEN A", "TOKEN B"})
            TesteAmbiente::Sh(Pasta, QStringLiteral("softhsm2-util --init-token --free --label '%1' --so-pin 123456 "
                                                    "--pin %2 >/dev/null")
                                         .arg(QLatin1String(Rotulo), PinTeste()));
        // This context is never freed: finalising the module would end it for the program too.
        PKCS11_CTX* Ctx = PKCS11_CTX_new();
        PKCS11_SLOT* Slots = nullptr;
        unsigned int N = 0;
        // Slots are listed only after both tokens exist, so that Grava can find them by label.
        if (PKCS11_CTX_load(Ctx, ModuloSoftHSM) != 0 || PKCS11_enumerate_slots(Ctx, &Slots, &N) != 0)
            Falha("carga do módulo");
        Grava(Ctx, Slots, N, "TOKEN A", ctEmpresa, 0x01);
        Grava(Ctx, Slots, N, "TOKEN B", ctOtherNameTexto, 0x02);
        // Leaves no OpenSSL errors of the preparation in this thread's queue for later code to
        // find.
        ERR_clear_error();
    });
    return QString::fromLatin1(ModuloSoftHSM);
}

}  // namespace TokenTeste

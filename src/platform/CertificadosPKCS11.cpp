/*
 * Finds certificates that have a key on a PKCS#11 token, and wraps them or in-memory ones in one
 * class that lends out the signing key. Tokens loads the module once, walks its slots and pairs
 * certificates with keys by id; each result keeps its slot and id, and Chave looks the key up
 * again when asked. Calls that reach a token run under one process-wide lock, since they share the
 * module's slots and login state. A token's private keys normally need Login before Chave can find
 * them.
 */
#include "CertificadosPKCS11.h"

#include <QStringList>
#include <QUrl>
#include <map>
#include <mutex>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// Carries the constructor's arguments. Cert and Chave are owning pointers with no release of their
// own, so a filled one must go to exactly one TCertificadoPKCS11.
struct TCertificadoPKCS11::TInterno {
    X509* Cert = nullptr;
    EVP_PKEY* Chave = nullptr;
    PKCS11_SLOT* Slot = nullptr;
    QByteArray Id;
    QString Modulo;
    QString Token;
};

namespace {

// The modules loaded, by path: loaded once and kept for the whole process, so
// that a token's login is shared by every user of its certificates.
struct TModulo {
    PKCS11_CTX* Ctx = nullptr;
    PKCS11_SLOT* Slots = nullptr;
    unsigned int NumSlots = 0;
};

// Recursive because holders lock it again: Login calls Logado, and Tokens calls Modulo.
std::recursive_mutex& Trava()
{
    static std::recursive_mutex T;
    return T;
}

QString& ModuloDefinido()
{
    static QString M;
    return M;
}

// Call with Trava() held, as the map has no lock of its own. A std::map never moves its elements,
// so the pointer returned stays valid when other modules are added.
TModulo* CarregaModulo(const QString& Caminho)
{
    static std::map<QString, TModulo> Modulos;
    if (auto It = Modulos.find(Caminho); It != Modulos.end())
        return &It->second;
    TModulo M;
    M.Ctx = PKCS11_CTX_new();
    if (!M.Ctx || PKCS11_CTX_load(M.Ctx, Caminho.toLocal8Bit().constData()) != 0 ||
        PKCS11_enumerate_slots(M.Ctx, &M.Slots, &M.NumSlots) != 0) {
        ERR_clear_error();
        if (M.Ctx)
            PKCS11_CTX_free(M.Ctx);
        // A failure is not stored, so the next call for the same path tries to load it again.
        return nullptr;
    }
    return &Modulos.emplace(Caminho, M).first->second;
}

QByteArray Id(const unsigned char* Bytes, size_t Tamanho)
{
    return QByteArray(reinterpret_cast<const char*>(Bytes), qsizetype(Tamanho));
}

// Must run right after the failed libp11 call, before anything else touches OpenSSL's error queue.
// When libp11 queued a token code, the reason part is that code: a wrong PIN gives 0xA0,
// ckrPinIncorreto. An error from another library, or an empty queue, gives ckrErroGeral.
unsigned long CodigoDoErro()
{
    const unsigned long Erro = ERR_peek_last_error();
    ERR_clear_error();
    if (Erro && int(ERR_GET_LIB(Erro)) == ERR_get_CKR_code())
        return ERR_GET_REASON(Erro);
    return ckrErroGeral;
}

}  // namespace

TCertificadoPKCS11::TCertificadoPKCS11(const TInterno& Dados)
    : FCert(Dados.Cert), FChaveMemoria(Dados.Chave), FSlot(Dados.Slot), FId(Dados.Id), FModulo(Dados.Modulo),
      FToken(Dados.Token)
{
}

TCertificadoPKCS11::~TCertificadoPKCS11()
{
    X509_free(FCert);
    EVP_PKEY_free(FChaveMemoria);
}

QString TCertificadoPKCS11::UriChave() const
{
    if (!FSlot)
        return {};
    QString Id;
    // Each id byte becomes a percent escape of two hex digits: the bytes 01 AF give "%01%af".
    for (char c : FId)
        Id += QStringLiteral("%%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
    // Both values go in through one arg call, so percent signs inside the escaped label or id are
    // not taken for place markers.
    return QStringLiteral("pkcs11:token=%1;id=%2;type=private")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(FToken)), Id);
}

EVP_PKEY* TCertificadoPKCS11::Chave() const
{
    if (!FSlot) {
        if (FChaveMemoria)
            EVP_PKEY_up_ref(FChaveMemoria);
        return FChaveMemoria;
    }
    std::lock_guard G(Trava());
    auto* Slot = static_cast<PKCS11_SLOT*>(FSlot);
    PKCS11_KEY* Chaves = nullptr;
    unsigned int N = 0;
    // The keys are listed afresh rather than remembered, because the private ones may appear only
    // after a login.
    if (!Slot->token || PKCS11_enumerate_keys(Slot->token, &Chaves, &N) != 0) {
        ERR_clear_error();
        return nullptr;
    }
    for (unsigned int I = 0; I < N; ++I)
        if (Id(Chaves[I].id, Chaves[I].id_len) == FId)
            return PKCS11_get_private_key(&Chaves[I]);
    return nullptr;
}

unsigned long TCertificadoPKCS11::Login(const QByteArray& Pin)
{
    if (!FSlot)
        return ckrOK;
    std::lock_guard G(Trava());
    auto* Slot = static_cast<PKCS11_SLOT*>(FSlot);
    if (Logado())
        return ckrJaLogado;
    return PKCS11_login(Slot, 0, Pin.constData()) == 0 ? ckrOK : CodigoDoErro();
}

unsigned long TCertificadoPKCS11::Logout()
{
    if (!FSlot)
        return ckrOK;
    std::lock_guard G(Trava());
    return PKCS11_logout(static_cast<PKCS11_SLOT*>(FSlot)) == 0 ? ckrOK : CodigoDoErro();
}

bool TCertificadoPKCS11::Logado() const
{
    if (!FSlot)
        return false;
    std::lock_guard G(Trava());
    int Resultado = 0;
    if (PKCS11_is_logged_in(static_cast<PKCS11_SLOT*>(FSlot), 0, &Resultado) != 0) {
        ERR_clear_error();
        return false;
    }
    return Resultado != 0;
}

namespace CertificadosPKCS11 {

QString ModuloPadrao()
{
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so");
}

void DefineModulo(const QString& Caminho)
{
    std::lock_guard G(Trava());
    ModuloDefinido() = Caminho;
}

QString Modulo()
{
    std::lock_guard G(Trava());
    return ModuloDefinido().isEmpty() ? ModuloPadrao() : ModuloDefinido();
}

// Lista is emptied first, so it is also empty when the module fails to load. A token with no
// matching certificate is still listed.
bool Tokens(QList<TToken>& Lista)
{
    Lista.clear();
    std::lock_guard G(Trava());
    const QString Caminho = Modulo();
    TModulo* M = CarregaModulo(Caminho);
    if (!M)
        return false;
    for (unsigned int S = 0; S < M->NumSlots; ++S) {
        PKCS11_SLOT* Slot = &M->Slots[S];
        if (!Slot->token || !Slot->token->initialized)
            continue;
        TToken Token;
        Token.Rotulo = QString::fromUtf8(Slot->token->label).trimmed();
        // The ids of the keys visible now: public keys always, private ones after the login.
        QList<QByteArray> Ids;
        PKCS11_KEY* Chaves = nullptr;
        unsigned int N = 0;
        if (PKCS11_enumerate_public_keys(Slot->token, &Chaves, &N) == 0)
            for (unsigned int K = 0; K < N; ++K)
                Ids << Id(Chaves[K].id, Chaves[K].id_len);
        if (PKCS11_enumerate_keys(Slot->token, &Chaves, &N) == 0)
            for (unsigned int K = 0; K < N; ++K)
                Ids << Id(Chaves[K].id, Chaves[K].id_len);
        PKCS11_CERT* Certs = nullptr;
        unsigned int NumCerts = 0;
        if (PKCS11_enumerate_certs(Slot->token, &Certs, &NumCerts) == 0) {
            for (unsigned int C = 0; C < NumCerts; ++C) {
                const QByteArray IdCert = Id(Certs[C].id, Certs[C].id_len);
                // A certificate without an id cannot be tied to a key, so it is left out, as is
                // one whose id matches no visible key.
                if (!Certs[C].x509 || IdCert.isEmpty() || !Ids.contains(IdCert))
                    continue;
                TCertificadoPKCS11::TInterno D;
                // libp11 owns the listed certificate; the copy belongs to the new object, whose
                // destructor frees it.
                D.Cert = X509_dup(Certs[C].x509);
                D.Slot = Slot;
                D.Id = IdCert;
                D.Modulo = Caminho;
                D.Token = Token.Rotulo;
                Token.Certificados << std::make_shared<TCertificadoPKCS11>(D);
            }
        }
        ERR_clear_error();
        Lista << Token;
    }
    return true;
}

TCertificadoPKCS11Ptr DaMemoria(X509* Cert, EVP_PKEY* Chave)
{
    TCertificadoPKCS11::TInterno D;
    D.Cert = Cert;
    D.Chave = Chave;
    return std::make_shared<TCertificadoPKCS11>(D);
}

TCertificadoPKCS11Ptr DoDER(const QByteArray& Der)
{
    const unsigned char* P = reinterpret_cast<const unsigned char*>(Der.constData());
    X509* Cert = d2i_X509(nullptr, &P, long(Der.size()));
    if (!Cert) {
        ERR_clear_error();
        return nullptr;
    }
    return DaMemoria(Cert, nullptr);
}

// Every extension adds one entry, even an empty one, so positions match those in the certificate.
QStringList TextoExtensoes(X509* Cert)
{
    QStringList Textos;
    for (int I = 0; I < X509_get_ext_count(Cert); ++I) {
        X509_EXTENSION* Ext = X509_get_ext(Cert, I);
        QString Texto;
        if (OBJ_obj2nid(X509_EXTENSION_get_object(Ext)) == NID_subject_alt_name) {
            auto* Nomes = static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(Ext));
            for (int N = 0; Nomes && N < sk_GENERAL_NAME_num(Nomes); ++N) {
                const GENERAL_NAME* Nome = sk_GENERAL_NAME_value(Nomes, N);
                // Names of other kinds, such as DNS or e-mail, are left out of the text.
                if (Nome->type != GEN_OTHERNAME)
                    continue;
                char Oid[128];
                OBJ_obj2txt(Oid, sizeof Oid, Nome->d.otherName->type_id, 1);
                unsigned char* Der = nullptr;
                // The encoding includes the ASN.1 tag and length: an octet string "123" is written
                // as "04 03 31 32 33".
                const int Tamanho = i2d_ASN1_TYPE(Nome->d.otherName->value, &Der);
                const QByteArray Valor(reinterpret_cast<const char*>(Der), std::max(0, Tamanho));
                OPENSSL_free(Der);
                Texto += QString::fromLatin1(Oid) + u'=' + QString::fromLatin1(Valor.toHex(' ').toUpper()) +
                         QStringLiteral("\r\n");
            }
            GENERAL_NAMES_free(Nomes);
        } else {
            BIO* Bio = BIO_new(BIO_s_mem());
            // Extensions OpenSSL cannot decode are printed from their raw data instead.
            if (!X509V3_EXT_print(Bio, Ext, 0, 0))
                ASN1_STRING_print(Bio, X509_EXTENSION_get_data(Ext));
            char* Dados = nullptr;
            const long Tamanho = BIO_get_mem_data(Bio, &Dados);
            // The text is copied here because Dados points into the BIO's own buffer, which
            // BIO_free releases.
            Texto = QString::fromUtf8(Dados, Tamanho) + QStringLiteral("\r\n");
            BIO_free(Bio);
        }
        ERR_clear_error();
        Textos << Texto;
    }
    return Textos;
}

}  // namespace CertificadosPKCS11

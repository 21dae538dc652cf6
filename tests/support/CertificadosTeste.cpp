/*
 * Makes the tests' certificates on demand with OpenSSL and hands out the same ones for the rest of
 * the process, in memory and as files. Certificado takes a lock and calls Gera, which looks the
 * kind up in a table, makes its issuer first, then builds, signs, encodes and stores the
 * certificate. RSA keys come from a cache folder that outlives the run, while certificates are
 * made anew in each process. RejeicaoXmlSec hands a signed document to the xmlsec1 program, with
 * the test authority's file as its trust anchor.
 */
#include "CertificadosTeste.h"

#include "Ambiente.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <map>
#include <mutex>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// The OpenSSL handles stay beside the encoded data because an authority's key and certificate are
// needed again to sign each of its leaves.
struct TGerado {
    EVP_PKEY* Chave = nullptr;
    X509* Cert = nullptr;
    TCertificadoTeste Dados;
};

// One row of the table in Pedido. Extensao and OtherNameOID mark "none" with an empty string, not
// a null pointer, as Gera reads their first character.
struct TPedido {
    const char* Nome;
    TCertificadoTesteTipo Emissor;  // itself for an authority
    const char* CN;
    const char* NaoDepois;          // ASN.1 time text: 13 characters UTCTime, 15 GeneralizedTime
    const char* Extensao;           // subjectAltName of the configuration syntax, or empty
    const char* OtherNameOID;       // ICP-Brasil otherName, or empty
    QByteArray OtherNameValor;
    // Chooses the type that wraps OtherNameValor: OCTET STRING when true, UTF8String when false.
    bool OtherNameOctet;
};

// A new kind needs a row here, or at() throws. Nome must be unique, since it names both the cached
// key and the written files. In the 13-character dates the year has two digits, with 50 to 99
// meaning 19xx: "991231235959Z" ends in 1999 and "301231235959Z" in 2030. Years from 2050 on need
// the 15-character form.
const TPedido& Pedido(TCertificadoTesteTipo Tipo)
{
    static const std::map<TCertificadoTesteTipo, TPedido> Pedidos = {
        {ctAC, {"ac", ctAC, "AC TESTE PDV", "20510101000000Z", "", "", {}, false}},
        {ctEmpresa, {"empresa", ctAC, "EMPRESA TESTE LTDA:11222333000181", "301231235959Z", "", "", {}, false}},
        {ctOtherNameTexto,
         {"othername-texto", ctAC, "EMPRESA TESTE LTDA", "301231235959Z", "", "2.16.76.1.3.3", "11222333000181",
          false}},
        {ctOtherNameOctet,
         {"othername-octet", ctAC, "EMPRESA TESTE LTDA", "301231235959Z", "", "2.16.76.1.3.3", "11222333000181",
          true}},
        {ctECPF,
         {"ecpf", ctAC, "FULANO DA SILVA", "301231235959Z", "", "2.16.76.1.3.1",
          "01011980123456789090000000000000000000000000000SSP  SP", true}},
        {ctVencido, {"vencido", ctAC, "EMPRESA TESTE LTDA:11222333000181", "991231235959Z", "", "", {}, false}},
        {ctAte2051, {"ate2051", ctAC, "EMPRESA TESTE LTDA:11222333000181", "20511231235959Z", "", "", {}, false}},
        {ctServidor, {"servidor", ctAC, "127.0.0.1", "20501231235959Z", "DNS:localhost,IP:127.0.0.1", "", {}, false}},
        {ctServidorOutroNome,
         {"servidor-outro-nome", ctAC, "outro.exemplo", "20501231235959Z", "DNS:outro.exemplo", "", {}, false}},
        {ctOutraAC, {"outra-ac", ctOutraAC, "OUTRA AC", "20510101000000Z", "", "", {}, false}},
        {ctServidorOutraAC,
         {"servidor-outra-ac", ctOutraAC, "127.0.0.1", "20501231235959Z", "DNS:localhost,IP:127.0.0.1", "", {},
          false}},
    };
    return Pedidos.at(Tipo);
}

// Always throws, so callers go on without testing their handle again.
void Falha(const char* Etapa)
{
    throw std::runtime_error(std::string("certificado de teste: falha em ") + Etapa);
}

// Builds the extension from OpenSSL's configuration text. The values must stand alone, as no
// configuration is passed for them to refer to. X509_add_ext adds a copy, so the extension is
// freed here.
void Extensao(X509* Cert, X509* Emissor, int Nid, const char* Valor)
{
    X509V3_CTX Ctx;
    X509V3_set_ctx(&Ctx, Emissor, Cert, nullptr, nullptr, 0);
    X509_EXTENSION* Ext = X509V3_EXT_conf_nid(nullptr, &Ctx, Nid, Valor);
    if (!Ext || !X509_add_ext(Cert, Ext, -1))
        Falha(Valor);
    X509_EXTENSION_free(Ext);
}

// subjectAltName holding one ICP-Brasil otherName: its value a UTF8String, or an OCTET STRING.
void OtherName(X509* Cert, const char* OID, const QByteArray& Valor, bool Octet)
{
    // Each object below passes into the ownership of the next: the string to the ASN1_TYPE, that
    // to the GENERAL_NAME, that to the list. Freeing the list at the end therefore frees them all,
    // and freeing one separately would free it twice.
    ASN1_STRING* Texto = ASN1_STRING_type_new(Octet ? V_ASN1_OCTET_STRING : V_ASN1_UTF8STRING);
    ASN1_STRING_set(Texto, Valor.constData(), int(Valor.size()));
    ASN1_TYPE* Tipo = ASN1_TYPE_new();
    ASN1_TYPE_set(Tipo, Octet ? V_ASN1_OCTET_STRING : V_ASN1_UTF8STRING, Texto);
    GENERAL_NAME* Nome = GENERAL_NAME_new();
    GENERAL_NAME_set0_othername(Nome, OBJ_txt2obj(OID, 1), Tipo);
    GENERAL_NAMES* Nomes = sk_GENERAL_NAME_new_null();
    sk_GENERAL_NAME_push(Nomes, Nome);
    // X509V3_ADD_DEFAULT refuses a second subjectAltName, so a row of the table can fill Extensao
    // or OtherNameOID but not both.
    if (X509_add1_ext_i2d(Cert, NID_subject_alt_name, Nomes, 0, X509V3_ADD_DEFAULT) != 1)
        Falha("otherName");
    GENERAL_NAMES_free(Nomes);
}

// Takes over the BIO and frees it, so callers must not use it afterwards. The copy comes first
// because the data belongs to the BIO.
QByteArray Bytes(BIO* Bio)
{
    char* Dados = nullptr;
    const long Tamanho = BIO_get_mem_data(Bio, &Dados);
    QByteArray Resultado(Dados, int(Tamanho));
    BIO_free(Bio);
    return Resultado;
}

QByteArray Pkcs12(EVP_PKEY* Chave, X509* Cert, X509* AC, bool Legado)
{
    // The legacy algorithms come from a library context of their own, so that the
    // code under test has to load OpenSSL's legacy provider by itself.
    static OSSL_LIB_CTX* ContextoLegado = [] {
        OSSL_LIB_CTX* Ctx = OSSL_LIB_CTX_new();
        // Loading any provider by hand turns off the automatic loading of the default one, so both
        // are named: RC2 is in the legacy provider, 3DES and SHA-1 in the default one.
        OSSL_PROVIDER_load(Ctx, "default");
        OSSL_PROVIDER_load(Ctx, "legacy");
        return Ctx;
    }();
    // A leaf carries its authority along; a self-signed certificate gets an empty chain, as it
    // would only repeat itself. sk_X509_free frees the list but not the certificates, which
    // TGerado still holds.
    STACK_OF(X509)* Cadeia = sk_X509_new_null();
    if (AC != Cert)
        sk_X509_push(Cadeia, AC);
    const QByteArray Senha = CertificadosTeste::SenhaTeste().toUtf8();
    // The first algorithm is for the key and the second for the certificates. The zeros of the
    // other form leave the choice to OpenSSL's defaults.
    PKCS12* P12 = Legado ? PKCS12_create_ex(Senha.constData(), "teste", Chave, Cert, Cadeia,
                                            NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                            NID_pbe_WithSHA1And40BitRC2_CBC, 2048, 1, 0, ContextoLegado, nullptr)
                         : PKCS12_create(Senha.constData(), "teste", Chave, Cert, Cadeia, 0, 0, 0, 0, 0);
    sk_X509_free(Cadeia);
    if (!P12)
        Falha("PKCS12_create");
    BIO* Bio = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(Bio, P12);
    PKCS12_free(P12);
    return Bytes(Bio);
}

// The RSA key of a kind of certificate: made once per build and kept in its cache
// folder beside the database templates, as a 2048-bit key costs a tenth of a second
// or more to make and the crash harness's every child process would make its own.
EVP_PKEY* ChaveDoTipo(const char* Nome)
{
    const QString pasta = QStringLiteral(PDV_TEST_CACHE_DIR "/chaves");
    const QString arquivo = pasta + u'/' + QString::fromLatin1(Nome) + QStringLiteral(".key");
    // For a file that cannot be read LeArquivo answers "<ausente>", which is not empty. It goes
    // through the PEM reader, which finds no key in it, and so ends in making a new one, as a
    // damaged file does.
    const QByteArray guardada = TesteAmbiente::LeArquivo(arquivo);
    if (!guardada.isEmpty()) {
        BIO* Bio = BIO_new_mem_buf(guardada.constData(), int(guardada.size()));
        EVP_PKEY* Chave = PEM_read_bio_PrivateKey(Bio, nullptr, nullptr, nullptr);
        BIO_free(Bio);
        if (Chave)
            return Chave;
    }
    EVP_PKEY* Chave = EVP_RSA_gen(2048);
    if (!Chave)
        Falha("EVP_RSA_gen");
    BIO* Bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(Bio, Chave, nullptr, nullptr, 0, nullptr, nullptr);
    // Written aside and renamed, so that a process beside this one reads a whole key.
    QDir().mkpath(pasta);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. Automatic removal is off because the file has to outlive this object under its final
    // name.
    QTemporaryFile novo(arquivo + QStringLiteral(".XXXXXX"));
    novo.setAutoRemove(false);
    if (novo.open() && novo.write(Bytes(Bio)) >= 0 && novo.flush()) {
        novo.close();
        // QFile::rename does not overwrite: if another process stored its key first, that one
        // stays and this copy is deleted. The key in hand is returned all the same, and failing to
        // store it is no error.
        if (!QFile::rename(novo.fileName(), arquivo))
            QFile::remove(novo.fileName());
    }
    return Chave;
}

// Calls itself for the issuer, so ctServidorOutraAC first makes ctOutraAC; the recursion ends at
// an authority, which names itself. The caller must hold the lock on Feitos.
TGerado* Gera(TCertificadoTesteTipo Tipo, std::map<TCertificadoTesteTipo, TGerado>& Feitos)
{
    if (auto It = Feitos.find(Tipo); It != Feitos.end())
        return &It->second;
    const TPedido& P = Pedido(Tipo);
    // Null means self-signed. The pointer stays good while the leaf is added, because std::map
    // does not move its entries on insertion.
    TGerado* Emissor = P.Emissor == Tipo ? nullptr : Gera(P.Emissor, Feitos);

    TGerado G;
    G.Chave = ChaveDoTipo(P.Nome);
    G.Cert = X509_new();
    // The field counts from zero: 2 stands for X.509 version 3, the one that allows extensions.
    X509_set_version(G.Cert, 2);
    static long Serie = 0x1A2B3C00;
    // Incremented before use, so the first certificate gets 0x1A2B3C01 and no two of a process
    // share a number.
    ASN1_INTEGER_set(X509_get_serialNumber(G.Cert), ++Serie);
    X509_NAME* Nome = X509_get_subject_name(G.Cert);
    X509_NAME_add_entry_by_txt(Nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(P.CN), -1, -1, 0);
    X509_NAME_add_entry_by_txt(Nome, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(Nome, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    // Copies the name as it is now, so for an authority the subject has to be complete by this
    // point.
    X509_set_issuer_name(G.Cert, Emissor ? X509_get_subject_name(Emissor->Cert) : Nome);
    // The year 1995, which is earlier than even the end date of the expired certificate.
    ASN1_TIME_set_string(X509_getm_notBefore(G.Cert), "950101000000Z");
    // Accepts both date forms of the table and picks the type from the text.
    if (ASN1_TIME_set_string(X509_getm_notAfter(G.Cert), P.NaoDepois) != 1)
        Falha("notAfter");
    // Must precede the extensions: the "hash" of the subject key identifier is computed from this
    // public key.
    X509_set_pubkey(G.Cert, G.Chave);
    X509* CertEmissor = Emissor ? Emissor->Cert : G.Cert;
    Extensao(G.Cert, CertEmissor, NID_subject_key_identifier, "hash");
    if (!Emissor) {
        Extensao(G.Cert, CertEmissor, NID_basic_constraints, "critical,CA:TRUE");
        Extensao(G.Cert, CertEmissor, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Copies the issuer's subject key identifier and fails if there is none, which is why each
        // certificate, authorities included, gets one above.
        Extensao(G.Cert, CertEmissor, NID_authority_key_identifier, "keyid:always");
        Extensao(G.Cert, CertEmissor, NID_basic_constraints, "critical,CA:FALSE");
        Extensao(G.Cert, CertEmissor, NID_key_usage, "critical,digitalSignature,keyEncipherment,nonRepudiation");
        Extensao(G.Cert, CertEmissor, NID_ext_key_usage, "clientAuth,serverAuth");
    }
    if (*P.Extensao)
        Extensao(G.Cert, CertEmissor, NID_subject_alt_name, P.Extensao);
    if (*P.OtherNameOID)
        OtherName(G.Cert, P.OtherNameOID, P.OtherNameValor, P.OtherNameOctet);
    // The signature covers all the fields and extensions, so nothing may be changed after it. An
    // authority signs with its own key.
    if (!X509_sign(G.Cert, Emissor ? Emissor->Chave : G.Chave, EVP_sha256()))
        Falha("X509_sign");

    BIO* Bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(Bio, G.Cert);
    G.Dados.Pem = Bytes(Bio);
    Bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(Bio, G.Chave, nullptr, nullptr, 0, nullptr, nullptr);
    G.Dados.ChavePem = Bytes(Bio);
    Bio = BIO_new(BIO_s_mem());
    i2d_X509_bio(Bio, G.Cert);
    G.Dados.Der = Bytes(Bio);
    G.Dados.Pfx = Pkcs12(G.Chave, G.Cert, CertEmissor, false);
    G.Dados.PfxLegado = Pkcs12(G.Chave, G.Cert, CertEmissor, true);

    const QString Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/certificados/");
    const QString Base = Pasta + QString::fromLatin1(P.Nome);
    G.Dados.ArquivoPem = Base + QStringLiteral(".pem");
    G.Dados.ArquivoChave = Base + QStringLiteral(".key");
    G.Dados.ArquivoPfx = Base + QStringLiteral(".pfx");
    G.Dados.ArquivoPfxLegado = Base + QStringLiteral("-legado.pfx");
    TesteAmbiente::EscreveArquivo(G.Dados.ArquivoPem, G.Dados.Pem);
    TesteAmbiente::EscreveArquivo(G.Dados.ArquivoChave, G.Dados.ChavePem);
    TesteAmbiente::EscreveArquivo(G.Dados.ArquivoPfx, G.Dados.Pfx);
    TesteAmbiente::EscreveArquivo(G.Dados.ArquivoPfxLegado, G.Dados.PfxLegado);
    // Stored only once everything has worked: after an exception the map has no half-made entry
    // and the next call starts over.
    return &Feitos.emplace(Tipo, std::move(G)).first->second;
}

}  // namespace

namespace CertificadosTeste {

QString SenhaTeste()
{
    return QStringLiteral("senha@teste1");
}

const TCertificadoTeste& Certificado(TCertificadoTesteTipo Tipo)
{
    // Kept for the whole run (keys and certificates are never freed: the run is short).
    static std::mutex Trava;
    // Entries are never removed or moved, so the reference returned stays valid after the lock is
    // released. A second thread asking meanwhile waits until the certificate is complete.
    static std::map<TCertificadoTesteTipo, TGerado> Feitos;
    std::lock_guard Guarda(Trava);
    return Gera(Tipo, Feitos)->Dados;
}

QString RejeicaoXmlSec(const QByteArray& Xml, const QString& IdAtributo)
{
    // Each call rewrites this one file, so two calls must not overlap.
    const QString Arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/xmlsec-verifica.xml");
    TesteAmbiente::EscreveArquivo(Arquivo, Xml);
    QProcess p;
    QStringList Argumentos{QStringLiteral("--verify")};
    if (!IdAtributo.isEmpty())
        Argumentos << QStringLiteral("--id-attr:Id") << IdAtributo;
    // Only the first authority is trusted: a signature made under ctOutraAC is rejected even if
    // its digest is right.
    Argumentos << QStringLiteral("--trusted-pem") << Certificado(ctAC).ArquivoPem << Arquivo;
    p.start(QStringLiteral("xmlsec1"), Argumentos);
    // Also false when xmlsec1 could not be started, which gives the same message.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmlsec1 não terminou");
    const QString Saida = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    // Success asks for both an exit code of zero and an "OK" in the output.
    return p.exitCode() == 0 && Saida.contains(QStringLiteral("OK")) ? QString() : Saida;
}

}  // namespace CertificadosTeste

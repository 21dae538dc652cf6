/*
 * Loads a certificate and its key from PKCS#12, or a certificate alone from Base64 DER, and uses
 * them to digest, sign and verify streams. CarregarCertificado fills FCert and FPrivKey, and
 * Libera frees them together with the store layer's object derived from the same data. CalcHash
 * and ValidarHash load the certificate by themselves when the handle they need is null. Digest
 * names are looked up after IniciaOpenSSL has loaded the providers, and the descriptive fields
 * come from LerDadosCertificadoX509.
 */
#include "DFeOpenSSL.h"

#include "DFeWinCrypt.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTimeZone>
#include <mutex>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// A value outside the list gives an empty name, which the lookup in DigestOpenSSL does not find,
// so it ends in that function's exception.
const char* NomeDigest(TSSLDgst Digest)
{
    switch (Digest) {
    case dgstMD2:
        return "md2";
    case dgstMD4:
        return "md4";
    case dgstMD5:
        return "md5";
    case dgstRMD160:
        return "rmd160";
    case dgstSHA:
        return "sha";
    case dgstSHA1:
        return "sha1";
    case dgstSHA256:
        return "sha256";
    case dgstSHA512:
        return "sha512";
    }
    return "";
}

// Frees the context on every way out of CalcHash and ValidarHash, including an exception from
// ResumeStream.
struct TContextoDigest {
    EVP_MD_CTX* Ctx = EVP_MD_CTX_new();
    ~TContextoDigest() { EVP_MD_CTX_free(Ctx); }
};

// The value that follows an ICP-Brasil otherName identifier in the extensions,
// its blanks and control bytes trimmed; empty when none holds it.
QByteArray ValorICPBrasil(X509* Cert, const QByteArray& Marca)
{
    // Extensions are tried in order until X509_get_ext returns null past the last one; the first
    // that contains the marker decides the result.
    for (int I = 0;; ++I) {
        X509_EXTENSION* Extensao = X509_get_ext(Cert, I);
        if (!Extensao)
            return {};
        const ASN1_OCTET_STRING* Dados = X509_EXTENSION_get_data(Extensao);
        const QByteArray Bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(Dados)), ASN1_STRING_length(Dados));
        const qsizetype Posicao = Bytes.indexOf(Marca);
        if (Posicao < 0)
            continue;
        // The byte after the marker is the length. For example 10 04 0E and 14 digits: the length
        // is 16, the content starts with 04, so its second byte (0E, 14) gives the size and the 14
        // digits remain. A length that runs past the data is cut by mid.
        const qsizetype InicioTamanho = Posicao + Marca.size();
        if (InicioTamanho >= Bytes.size())
            return {};
        const int Tamanho = quint8(Bytes[InicioTamanho]);
        QByteArray Conteudo = Bytes.mid(InicioTamanho + 1, Tamanho);
        // An OCTET STRING inside: its own length byte, then the value.
        if (Conteudo.size() > 1 && Conteudo[0] == '\x04')
            Conteudo = Conteudo.mid(2, quint8(Conteudo[1]));
        // Compared as unsigned bytes: where char is signed, accented letters would be negative and
        // be trimmed as if they were blanks.
        qsizetype Inicio = 0, Fim = Conteudo.size();
        while (Inicio < Fim && quint8(Conteudo[Inicio]) <= 32)
            ++Inicio;
        while (Fim > Inicio && quint8(Conteudo[Fim - 1]) <= 32)
            --Fim;
        return Conteudo.mid(Inicio, Fim - Inicio);
    }
}

// The digest context fed with the whole stream.
void ResumeStream(EVP_MD_CTX* Contexto, TSSLDgst Digest, QIODevice* AStream)
{
    // The caller finishes the context. The same start serves plain digests, signatures and
    // verification, since OpenSSL's EVP_SignFinal and EVP_VerifyFinal work on an ordinary digest
    // context.
    if (EVP_DigestInit_ex(Contexto, DigestOpenSSL(Digest), nullptr) != 1) {
        ERR_clear_error();
        throw EZIVoDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(NomeDigest(Digest)));
    }
    AtualizaDigestStream(Contexto, AStream);
}

QDateTime FimValidade(X509* Cert)
{
    tm Tempo{};
    // OpenSSL reads both forms of time, a two-digit year taking its century as RFC 5280 says.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(Cert), &Tempo) != 1)
        return {};
    // The tm fields count years from 1900 and months from 0: January 2030 arrives as 130 and 0. An
    // impossible date or time, such as second 60, gives a null QDateTime.
    const QDate Data(Tempo.tm_year + 1900, Tempo.tm_mon + 1, Tempo.tm_mday);
    const QTime Hora(Tempo.tm_hour, Tempo.tm_min, Tempo.tm_sec);
    if (!Data.isValid() || !Hora.isValid())
        return {};
    return QDateTime(Data, Hora, Qt::UTC);
}

}  // namespace

// A name printed as "CN=..., O=..., C=BR": parts in the certificate's order,
// short names, values as stored.
QString NomeX509(const X509_NAME* Nome)
{
    BIO* Bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(Bio, Nome, 0, 0x20000);
    QByteArray Texto;
    char Pedaco[1024];
    // The memory BIO is drained in pieces, so a name longer than 1024 bytes is still read whole.
    while (!BIO_eof(Bio)) {
        const int Lidos = BIO_read(Bio, Pedaco, sizeof Pedaco);
        if (Lidos <= 0)
            break;
        Texto.append(Pedaco, Lidos);
    }
    BIO_free(Bio);
    return QString::fromUtf8(Texto);
}

void IniciaOpenSSL()
{
    static std::once_flag Iniciado;
    // The default provider is loaded by name because loading another one explicitly turns off
    // OpenSSL's automatic fallback to it. A missing legacy provider is tolerated: its error is
    // removed from the queue so that it does not surface in a later call.
    std::call_once(Iniciado, [] {
        OSSL_PROVIDER_load(nullptr, "default");
        if (!OSSL_PROVIDER_load(nullptr, "legacy"))
            ERR_clear_error();
    });
}

const EVP_MD* DigestOpenSSL(TSSLDgst Digest)
{
    IniciaOpenSSL();
    const char* Nome = NomeDigest(Digest);
    const EVP_MD* Md = EVP_get_digestbyname(Nome);
    if (!Md)
        throw EZIVoDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(Nome));
    return Md;
}

void AtualizaDigestStream(EVP_MD_CTX* Contexto, QIODevice* AStream)
{
    // Starts from position 0 wherever the caller left the stream. 70000 bytes are fed as 32768,
    // 32768 and 4464.
    constexpr qint64 Bloco = 32768;
    QByteArray Buffer(Bloco, '\0');
    const qint64 Tamanho = AStream->size();
    AStream->seek(0);
    qint64 Total = 0;
    while (Total < Tamanho) {
        const qint64 Lidos = AStream->read(Buffer.data(), Bloco);
        if (Lidos <= 0)
            break;
        EVP_DigestUpdate(Contexto, Buffer.constData(), size_t(Lidos));
        Total += Lidos;
    }
}

void LerDadosCertificadoX509(X509* Cert, TDadosCertificado& Dados)
{
    Dados.Clear();
    const ASN1_INTEGER* Serie = X509_get0_serialNumber(Cert);
    // Two hexadecimal digits per byte, so a leading zero stays: the bytes 0A 1B give "0A1B".
    Dados.NumeroSerie = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(Serie)), ASN1_STRING_length(Serie))
            .toHex()
            .toUpper());

    unsigned char Impressao[EVP_MAX_MD_SIZE];
    unsigned int TamanhoImpressao = 0;
    if (X509_digest(Cert, EVP_get_digestbyname("sha1"), Impressao, &TamanhoImpressao) == 1)
        Dados.ThumbPrint = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(Impressao), int(TamanhoImpressao)).toHex().toUpper());

    // Must come before the CNPJ test below, because SetSubjectName clears CNPJ and fills it again
    // from the common name.
    Dados.SetSubjectName(NomeX509(X509_get_subject_name(Cert)));
    if (Dados.CNPJ.isEmpty()) {
        // The company number is tried first. Without it, the other entry's first 8 characters are
        // skipped and the following 11 are taken; a missing entry leaves CNPJ empty.
        const QByteArray CNPJ = ValorICPBrasil(Cert, QByteArray::fromHex("010303A0"));
        if (!CNPJ.isEmpty())
            Dados.CNPJ = QString::fromLatin1(CNPJ.left(14));
        else
            Dados.CNPJ = QString::fromLatin1(ValorICPBrasil(Cert, QByteArray::fromHex("010301A0")).mid(8, 11));
    }
    Dados.DataVenc = FimValidade(Cert);
    Dados.SetIssuerName(NomeX509(X509_get_issuer_name(Cert)));

    // Given a null pointer, i2d_X509 allocates the buffer itself, hence OPENSSL_free. On failure
    // DERBase64 keeps the empty value set by Clear.
    unsigned char* Der = nullptr;
    const int TamanhoDer = i2d_X509(Cert, &Der);
    if (TamanhoDer > 0) {
        Dados.DERBase64 =
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Der), TamanhoDer).toBase64());
        OPENSSL_free(Der);
    }
}

// --- TDFeOpenSSL -----------------------------------------------------------------------------

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL* ADFeSSL) : TDFeSSLCryptClass(ADFeSSL)
{
    IniciaOpenSSL();
    Clear();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    Libera();
}

// The pointers are set to null because CalcHash and ValidarHash take null as the sign to load
// again; calling this twice does no harm.
void TDFeOpenSSL::Libera()
{
    FCertContextWinApi.reset();
    EVP_PKEY_free(FPrivKey);
    FPrivKey = nullptr;
    X509_free(FCert);
    FCert = nullptr;
}

void* TDFeOpenSSL::GetCertContextWinApi()
{
    // Loading comes first because it also brings the file's bytes into DadosPFX, from which the
    // context is built. The back-end keeps ownership, so the pointer is good until the certificate
    // is unloaded.
    if (!FCertificadoLido)
        CarregarCertificado();
    if (!FCertContextWinApi)
        FCertContextWinApi = PFXDataToCertContextWinApi(FDFeSSL->DadosPFX(), FDFeSSL->Senha());
    return FCertContextWinApi.get();
}

void TDFeOpenSSL::DescarregarCertificado()
{
    Libera();
    TDFeSSLCryptClass::DescarregarCertificado();
}

void TDFeOpenSSL::CarregarCertificado()
{
    // Unloading first means that a load that fails leaves no earlier certificate in use.
    DescarregarCertificado();
    const QString Arquivo = FDFeSSL->ArquivoPFX();
    if (Arquivo.isEmpty() && FDFeSSL->DadosPFX().isEmpty()) {
        if (FDFeSSL->NumeroSerie().isEmpty())
            throw EZIVoDFeException(
                QStringLiteral("Certificado não informado.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""));
        throw EZIVoDFeException(QStringLiteral("TDFeOpenSSL não suporta carga de Certificado pelo número de "
                                               "série.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""));
    }
    // A path to a file that does not exist is accepted as long as DadosPFX holds data, which is
    // then used instead.
    const bool UsaArquivo = !Arquivo.isEmpty() && QFileInfo::exists(Arquivo);
    if (!UsaArquivo && FDFeSSL->DadosPFX().isEmpty())
        throw EZIVoDFeException(QStringLiteral("Arquivo: ") + Arquivo +
                                QStringLiteral(" não encontrado, e DadosPFX não informado"));
    // This has to precede the parsing: when the bytes differ, SetDadosPFX unloads the certificate,
    // which would free handles already obtained.
    if (UsaArquivo) {
        QFile Pfx(Arquivo);
        if (!Pfx.open(QIODevice::ReadOnly))
            throw EZIVoDFeException(QStringLiteral("Erro ao Carregar Certificado"));
        // The file wins over data set before, and its bytes serve later loads.
        FDFeSSL->SetDadosPFX(Pfx.readAll());
    }
    const QByteArray Dados = FDFeSSL->DadosPFX();
    if (Dados.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Erro ao Carregar Certificado"));

    bool Ok = false;
    BIO* Bio = BIO_new_mem_buf(Dados.constData(), int(Dados.size()));
    PKCS12* P12 = d2i_PKCS12_bio(Bio, nullptr);
    BIO_free(Bio);
    if (P12) {
        Libera();
        STACK_OF(X509)* Cadeia = nullptr;
        const QByteArray Senha = FDFeSSL->Senha().toUtf8();
        // A bundle that parses but holds no certificate counts as failed. The extra certificates
        // are not kept, so their stack is freed at once.
        Ok = PKCS12_parse(P12, Senha.constData(), &FPrivKey, &FCert, &Cadeia) > 0 && FCert;
        sk_X509_pop_free(Cadeia, X509_free);
        PKCS12_free(P12);
    }
    // A wrong password and unreadable data both end here with one message; Libera drops whatever
    // the parser had already handed over.
    if (!Ok) {
        ERR_clear_error();
        Libera();
        throw EZIVoDFeException(
            QStringLiteral("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"));
    }
    LerDadosCertificadoX509(FCert, FDadosCertificado);
    FCertificadoLido = true;
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QString& DadosX509Base64)
{
    // FCertificadoLido stays false afterwards. ValidarHash works with this certificate, while
    // signing finds no private key and loads the PKCS#12 certificate in its place.
    DescarregarCertificado();
    const QByteArray Der = QByteArray::fromBase64(DadosX509Base64.toLatin1());
    BIO* Bio = BIO_new_mem_buf(Der.constData(), int(Der.size()));
    FCert = d2i_X509_bio(Bio, nullptr);
    BIO_free(Bio);
    if (!FCert) {
        ERR_clear_error();
        return false;
    }
    LerDadosCertificadoX509(FCert, FDadosCertificado);
    return true;
}

QByteArray TDFeOpenSSL::CalcHash(QIODevice* AStream, TSSLDgst Digest, bool Assina)
{
    if (Assina && !FPrivKey)
        CarregarCertificado();
    TContextoDigest Contexto;
    ResumeStream(Contexto.Ctx, Digest, AStream);
    if (Assina) {
        // EVP_PKEY_get_size is the upper limit and EVP_SignFinal reports the real length, hence
        // the resize. A 2048-bit RSA key gives 256 bytes.
        QByteArray Assinatura(EVP_PKEY_get_size(FPrivKey), '\0');
        unsigned int Tamanho = 0;
        if (EVP_SignFinal(Contexto.Ctx, reinterpret_cast<unsigned char*>(Assinatura.data()), &Tamanho, FPrivKey) !=
            1) {
            ERR_clear_error();
            throw EZIVoDFeException(QStringLiteral("Erro ao assinar com o Certificado"));
        }
        Assinatura.resize(Tamanho);
        return Assinatura;
    }
    unsigned char Resumo[EVP_MAX_MD_SIZE];
    unsigned int Tamanho = 0;
    EVP_DigestFinal_ex(Contexto.Ctx, Resumo, &Tamanho);
    return QByteArray(reinterpret_cast<const char*>(Resumo), int(Tamanho));
}

bool TDFeOpenSSL::ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    if (Assinado && !FCert)
        CarregarCertificado();
    TContextoDigest Contexto;
    ResumeStream(Contexto.Ctx, Digest, AStream);
    if (Assinado) {
        // X509_get_pubkey hands out a reference that must be freed. The verdict is 1 for a match,
        // 0 for a mismatch and negative for an error; both of the latter return false, and the
        // queue is emptied so that they leave no stale error.
        EVP_PKEY* Publica = X509_get_pubkey(FCert);
        const int Resultado = EVP_VerifyFinal(Contexto.Ctx, reinterpret_cast<const unsigned char*>(Hash.constData()),
                                              unsigned(Hash.size()), Publica);
        EVP_PKEY_free(Publica);
        ERR_clear_error();
        return Resultado == 1;
    }
    unsigned char Resumo[EVP_MAX_MD_SIZE];
    unsigned int Tamanho = 0;
    EVP_DigestFinal_ex(Contexto.Ctx, Resumo, &Tamanho);
    // The whole digest, byte for byte: a longer value that merely holds it is another hash.
    return Hash == QByteArray(reinterpret_cast<const char*>(Resumo), int(Tamanho));
}

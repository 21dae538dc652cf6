/*
 * Signs data with an RSA key, checks such signatures, computes digests, and converts keys between
 * PEM, PKCS#12, XML and OpenSSH forms through OpenSSL. The overloads for byte texts, line lists,
 * streams and file names are reduced to a QIODevice, which Percorre feeds block by block into
 * Processa (digest or signature) or Verifica. The key of an operation sits in the shared member
 * FChave, so it must be loaded before either engine starts, and a Liberador usually drops it at
 * the end. An EAD is the text "EAD" plus the hexadecimal MD5/RSA signature, kept as the last line
 * of the signed text. Failures leave through Falha as EZIVoEADException.
 */
#include "ZIVoEAD.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QIODevice>
#include <algorithm>
#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Textos.h"

namespace {

// Deleters for the unique_ptr aliases below. Falha throws from the middle of OpenSSL sequences, so
// whatever is held through these aliases is released on that path too.
struct LiberaMd { void operator()(EVP_MD* p) const { EVP_MD_free(p); } };
struct LiberaMdCtx { void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); } };
struct LiberaBio { void operator()(BIO* p) const { BIO_free_all(p); } };
struct LiberaBn { void operator()(BIGNUM* p) const { BN_free(p); } };
struct LiberaPkcs12 { void operator()(PKCS12* p) const { PKCS12_free(p); } };
struct LiberaPkey { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
using MdPtr = std::unique_ptr<EVP_MD, LiberaMd>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, LiberaMdCtx>;
using BioPtr = std::unique_ptr<BIO, LiberaBio>;
using BnPtr = std::unique_ptr<BIGNUM, LiberaBn>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, LiberaPkcs12>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, LiberaPkey>;

// Indexed directly by TZIVoEADDgst in CarregaDigest, so the order here must match the order of
// that enumeration.
const char* const NomesDigest[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};

// Length of "EAD" followed by the 256 hexadecimal digits.
constexpr qint64 TamanhoLinhaEAD = 259;

// Since it never returns, callers use a pointer right after "if (!p) Falha(...)" without an else
// branch.
[[noreturn]] void Falha(const QString& Mensagem)
{
    // Nothing of a failed call may be left for the next one to find.
    ERR_clear_error();
    throw EZIVoEADException(Mensagem);
}

QString MensagemAssinaturaInvalida()
{
    return QStringLiteral(
        "Não foi possível verificar a assinatura do arquivo:\r\n\r\n"
        "Verifique se a chave informada é mesmo a chave correta antes de continuar.\r\n\r\n"
        "Verifique também se o arquivo foi assinado com a DLL de algum fabricante de impressoras fiscais, "
        "os fabricantes de impressoras fiscais criptografam o MD5 do arquivo antes de efetuar a criptografia "
        "para a assinatura EAD o que torna possível a verificação da assinatura somente utilizando o "
        "aplicativo eECFc, somente este aplicativo possui as rotinas de descriptografia para cada fabricante.");
}

// A byte text without blanks and control characters at both ends.
QByteArray TrimBytes(const QByteArray& Texto)
{
    // Latin-1 maps each byte to one character and back, so bytes above 127 come through the
    // trimming unchanged.
    return Trim(QString::fromLatin1(Texto)).toLatin1();
}

// Lines, each followed by CR LF, in the system code page.
QByteArray BytesDaLista(const QStringList& Linhas)
{
    return CodificaLinhas(Linhas, cpSistema);
}

// The trimmed name of an existing file, or the failure of a missing one.
QString ArquivoExistente(const QString& NomeArquivo)
{
    const QString nome = Trim(NomeArquivo);
    if (nome.isEmpty())
        Falha(QStringLiteral("Nome do arquivo não informado!"));
    // isFile() is also false for a folder, which is therefore reported as not found.
    if (!QFileInfo(nome).isFile())
        Falha(QStringLiteral("Arquivo: ") + nome + QStringLiteral(" não encontrado!"));
    return nome;
}

// ExistingOnly matters for ReadWrite, which would otherwise create a missing file and let an empty
// one be signed.
void Abre(QFile& Arquivo, QIODevice::OpenMode Modo)
{
    if (!Arquivo.open(Modo | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        Falha(QStringLiteral("Não foi possível abrir o arquivo: ") + Arquivo.fileName() + QStringLiteral(" (")
              + Arquivo.errorString() + u')');
}

// A named file that exists, open.
class ArquivoAberto : public QFile {
public:
    // ArquivoExistente runs before the QFile base is built, so an empty or missing name raises its
    // own message and the open is never tried. The trimmed name is the one opened.
    ArquivoAberto(const QString& NomeArquivo, QIODevice::OpenMode Modo) : QFile(ArquivoExistente(NomeArquivo))
    {
        Abre(*this, Modo);
    }
};

// Bytes as a read-only stream.
class FluxoDeBytes : public QBuffer {
public:
    // The buffer keeps its own reference to the implicitly shared bytes, so a temporary such as
    // the result of BytesDaLista may be passed in.
    explicit FluxoDeBytes(const QByteArray& Dados)
    {
        setData(Dados);
        open(QIODevice::ReadOnly);
    }
};

QByteArray LeArquivo(const QString& NomeArquivo)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    const QByteArray dados = arquivo.readAll();
    // readAll() has no error result of its own and may return a part of the file, so the device's
    // error state decides whether the bytes count.
    if (arquivo.error() != QFileDevice::NoError)
        Falha(QStringLiteral("Erro ao ler o arquivo: ") + arquivo.fileName());
    return dados;
}

// Fetches from the default library context. A digest that the loaded providers do not offer gives
// null here and ends in a failure that names it. The caller owns the result and must keep it while
// a context is being set up with it.
MdPtr CarregaDigest(TZIVoEADDgst Digest)
{
    const char* nome = NomesDigest[Digest];
    MdPtr md(EVP_MD_fetch(nullptr, nome, nullptr));
    if (!md)
        Falha(QStringLiteral("Erro ao carregar Digest: ") + QLatin1String(nome));
    return md;
}

// The last step of Processa: the same raw bytes in the form asked for. An MD5 of 16 bytes becomes
// 32 upper-case digits as outHexa, 24 characters as outBase64, and stays 16 bytes as outBinary.
QByteArray Saida(const QByteArray& Bytes, TZIVoEADDgstOutput OutputType)
{
    switch (OutputType) {
    case outHexa:
        return Bytes.toHex().toUpper();
    case outBase64:
        return Bytes.toBase64();
    case outBinary:
        break;
    }
    return Bytes;
}

// BIO_get_mem_data only points into the BIO's own memory. The QByteArray copies it, so the result
// outlives the BIO that the callers free on return.
QByteArray TextoDoBio(BIO* Bio)
{
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(Bio, &dados);
    return tamanho > 0 ? QByteArray(dados, tamanho) : QByteArray();
}

// Upper-case hexadecimal without leading zeros, as BN_print writes it.
QByteArray Hexa(const BIGNUM* Numero)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || BN_print(bio.get(), Numero) != 1)
        Falha(QStringLiteral("Erro ao ler a Chave"));
    return TextoDoBio(bio.get());
}

// A whole text of hexadecimal digits as a number; null when it is not one.
BnPtr NumeroHexa(const QByteArray& Texto)
{
    BIGNUM* numero = nullptr;
    // BN_hex2bn stops at the first character that is no digit and returns how many it took. For
    // "12G4" that is 2 against a size of 4, so the text is refused instead of being read as 12.
    const int lidos = BN_hex2bn(&numero, Texto.constData());
    BnPtr r(numero);
    if (lidos <= 0 || lidos != Texto.size()) {
        ERR_clear_error();
        return nullptr;
    }
    return r;
}

// Content of the first element Nome (name case-blind), trimmed; empty when missing.
QByteArray Elemento(const QByteArray& Texto, const QByteArray& Nome)
{
    // The search runs on a lower-case copy while the content is cut from the original. Both have
    // the same length, so positions found in one hold in the other. Nome itself must be given in
    // lower case.
    const QByteArray minusculo = Texto.toLower();
    const QByteArray abre = '<' + Nome + '>';
    const qsizetype inicio = minusculo.indexOf(abre);
    if (inicio < 0)
        return QByteArray();
    const qsizetype fim = minusculo.indexOf("</" + Nome + '>', inicio + abre.size());
    if (fim < 0)
        return QByteArray();
    return TrimBytes(Texto.mid(inicio + abre.size(), fim - inicio - abre.size()));
}

// This one element decides in CarregaChave between the XML form and PEM.
bool FormaXML(const QByteArray& Chave) { return Chave.toLower().contains("<modulo>"); }

// A public RSA key of modulus and exponent in hexadecimal.
EVP_PKEY* ChaveDeModuloExpoente(const QByteArray& Modulo, const QByteArray& Expoente)
{
    if (Modulo.isEmpty())
        Falha(QStringLiteral("Erro: Modulo não informada"));
    if (Expoente.isEmpty())
        Falha(QStringLiteral("Erro: Expoente não informado"));
    const BnPtr e = NumeroHexa(Expoente);
    if (!e)
        Falha(QStringLiteral("Erro: Expoente inválido"));
    const BnPtr n = NumeroHexa(Modulo);
    if (!n)
        Falha(QStringLiteral("Erro: Modulo inválido"));

    // The provider interface takes the key as a parameter array: the builder collects n and e,
    // to_param turns them into the array, and fromdata makes the key from it. The builder refers
    // to the two numbers until to_param, so they must stay alive up to there.
    EVP_PKEY* chave = nullptr;
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = nullptr;
    if (bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n.get())
        && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e.get())
        && (params = OSSL_PARAM_BLD_to_param(bld)) != nullptr
        && (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) != nullptr
        && EVP_PKEY_fromdata_init(ctx) == 1)
        EVP_PKEY_fromdata(ctx, &chave, EVP_PKEY_PUBLIC_KEY, params);
    // Released before the check because Falha throws. The free functions accept null, so a chain
    // that broke off halfway needs no special handling. The key itself passes to the caller, who
    // must free it.
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    if (!chave)
        Falha(QStringLiteral("Erro ao atribuir Chave lida"));
    return chave;
}

// Writes the SubjectPublicKeyInfo form ("PUBLIC KEY"), the one PEM_read_bio_PUBKEY in CarregaChave
// reads back.
QByteArray PEMPublica(EVP_PKEY* Chave)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), Chave) != 1)
        Falha(QStringLiteral("Erro ao gravar a Chave"));
    return TextoDoBio(bio.get());
}

// The private key as an unencrypted PEM "RSA PRIVATE KEY" (PKCS#1).
QByteArray PEMPrivada(EVP_PKEY* Chave)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey_traditional(bio.get(), Chave, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Falha(QStringLiteral("Erro ao gravar a Chave"));
    return TextoDoBio(bio.get());
}

// Asks the key for its private exponent d. The number returned is a copy, hence the clearing free.
// A public key has no d, and that is an ordinary answer here, so the error OpenSSL queued for it
// is dropped.
bool TemPartePrivada(EVP_PKEY* Chave)
{
    BIGNUM* d = nullptr;
    const bool tem = EVP_PKEY_get_bn_param(Chave, OSSL_PKEY_PARAM_RSA_D, &d) == 1 && d;
    BN_clear_free(d);
    ERR_clear_error();
    return tem;
}

// Shortens a file or memory buffer to Tamanho bytes.
void Corta(QIODevice& AStream, qint64 Tamanho)
{
    if (auto* arquivo = qobject_cast<QFileDevice*>(&AStream)) {
        if (!arquivo->resize(Tamanho))
            Falha(QStringLiteral("Erro ao remover EAD: ") + arquivo->errorString());
    } else if (auto* buffer = qobject_cast<QBuffer*>(&AStream)) {
        // The buffer's bytes are shortened behind the device's back, so its position is then moved
        // to the new end and cannot lie beyond it.
        buffer->buffer().truncate(Tamanho);
        buffer->seek(Tamanho);
    } else {
        Falha(QStringLiteral("Erro ao remover EAD: o fluxo não pode ser encurtado"));
    }
}

}  // namespace

// Releases the loaded key when the operation ends, however it ends.
struct TZIVoEAD::Liberador {
    TZIVoEAD& EAD;
    // Runs on a normal return as well as when Falha throws. Operations declare it before they load
    // the key, so a failure while loading is covered too.
    ~Liberador() { EAD.LiberaChave(); }
};

TZIVoEAD::TZIVoEAD(QObject* AOwner) : QObject(AOwner) {}

TZIVoEAD::~TZIVoEAD() { LiberaChave(); }

void TZIVoEAD::SetBufferSize(int Valor)
{
    // Sizes below 1024 are raised to it: 500 gives 1024. Percorre relies on a buffer above zero,
    // since a read into an empty one would end the loop at once.
    if (Valor != FBufferSize)
        FBufferSize = qMax(Valor, 1024);
}

QString TZIVoEAD::OpenSSL_Version() const
{
    // The library answers a text such as "OpenSSL A.B.C and more", from which the second word,
    // "A.B.C", is cut. With only one space everything after it is taken, and with none the whole
    // text.
    const QString texto = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    const qsizetype branco = texto.indexOf(u' ');
    if (branco < 0)
        return Trim(texto);
    const qsizetype segundo = texto.indexOf(u' ', branco + 1);
    return Trim(texto.mid(branco + 1, segundo < 0 ? -1 : segundo - branco - 1));
}

// ---- Keys

void TZIVoEAD::LiberaChave()
{
    // Null is accepted, and resetting the pointer makes repeated calls harmless. The loaders, a
    // Liberador and the destructor may therefore each call this without asking whether a key is
    // loaded.
    EVP_PKEY_free(FChave);
    FChave = nullptr;
}

// The event comes first, and the key file is read only when the event is unset or leaves the key
// blank. ParaAssinar demands the private exponent. CalcularChavePublica passes false, because the
// public half is enough for it.
void TZIVoEAD::CarregaChavePrivada(bool ParaAssinar)
{
    LiberaChave();
    QByteArray chave;
    if (OnGetChavePrivada)
        OnGetChavePrivada(chave);
    chave = TrimBytes(chave);
    const QString arquivo = Trim(FArquivoChavePrivada);
    if (chave.isEmpty() && !arquivo.isEmpty())
        chave = TrimBytes(LeArquivo(CaminhoLocal(arquivo)));
    if (chave.isEmpty())
        Falha(QStringLiteral("Chave RSA Privada não especificada no evento: \"OnGetChavePrivada\""));
    CarregaChave(chave, true);
    // A public key (the XML form holds only that) cannot sign.
    if (ParaAssinar && !TemPartePrivada(FChave)) {
        LiberaChave();
        Falha(QStringLiteral("Erro ao ler a Chave"));
    }
}

// Unlike the private key, the public one has the event as its only source.
void TZIVoEAD::CarregaChavePublica()
{
    LiberaChave();
    QByteArray chave;
    if (OnGetChavePublica)
        OnGetChavePublica(chave);
    chave = TrimBytes(chave);
    if (chave.isEmpty())
        Falha(QStringLiteral("Chave RSA Publica não especificada no evento: \"OnGetChavePublica\""));
    CarregaChave(chave, false);
}

// Replaces FChave with the key in Texto. The old key goes first, so FChave is null after any
// failure. The XML form is recognised whatever Privada says and yields a public key only. Privada
// chooses just which PEM kind is expected.
void TZIVoEAD::CarregaChave(const QByteArray& Texto, bool Privada)
{
    LiberaChave();
    const QByteArray chave = TrimBytes(Texto);
    if (FormaXML(chave)) {
        FChave = ChaveDeModuloExpoente(Elemento(chave, "modulo"), Elemento(chave, "expoente_publico"));
        return;
    }
    QByteArray pem = chave;
    pem.replace("\r\n", "\n");
    // The memory BIO reads straight from pem without copying, so pem must outlive it and is
    // declared before it.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    // An empty pass phrase: an encrypted key fails instead of asking on the terminal.
    char semSenha[] = "";
    EVP_PKEY* lida = nullptr;
    if (bio)
        lida = Privada ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, semSenha)
                       : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, semSenha);
    // Other key types, such as EC, parse correctly but are refused, since the rest of the class
    // reads RSA parameters from the key.
    if (!lida || !EVP_PKEY_is_a(lida, "RSA")) {
        EVP_PKEY_free(lida);
        Falha(QStringLiteral("Erro ao ler a Chave"));
    }
    FChave = lida;
}

// ---- The stream engine

void TZIVoEAD::Percorre(QIODevice& AStream, qint64 Tamanho, const std::function<bool(const char*, qint64)>& Bloco)
{
    // LeEAD and the last-byte checks leave the position near the end, so the reading must start
    // again from the first byte.
    if (!AStream.isSequential())
        AStream.seek(0);
    QByteArray buffer(FBufferSize, Qt::Uninitialized);
    if (OnProgress)
        OnProgress(0, Tamanho);
    qint64 lidos = 0;
    while (lidos < Tamanho) {
        // The limit on the remaining bytes keeps an EAD line that follows the signed part out of
        // the digest.
        const qint64 n = AStream.read(buffer.data(), qMin<qint64>(buffer.size(), Tamanho - lidos));
        if (n < 0)
            Falha(QStringLiteral("Erro ao ler os dados: ") + AStream.errorString());
        // The stream ended before Tamanho. This is no failure here, and callers that must tell a
        // read error from an early end look at the device's error state afterwards.
        if (n == 0)
            break;
        if (!Bloco(buffer.constData(), n))
            Falha(QStringLiteral("Erro ao calcular o Digest"));
        lidos += n;
        if (OnProgress)
            OnProgress(lidos, Tamanho);
    }
}

// Digests, or with Assinar signs, the first Tamanho bytes of the stream followed by Final. Copia,
// when given, receives exactly the same bytes in the same order, which is how AssinarArquivoComEAD
// writes the file it signs. Signing needs a private key already in FChave.
QByteArray TZIVoEAD::Processa(QIODevice& AStream, qint64 Tamanho, evp_md_st* Md, bool Assinar, TZIVoEADDgstOutput OutputType,
                              const QByteArray& Final, const std::function<bool(const char*, qint64)>& Copia)
{
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx)
        Falha(QStringLiteral("Erro ao calcular o Digest"));
    if (Assinar) {
        if (EVP_DigestSignInit(ctx.get(), nullptr, Md, nullptr, FChave) != 1)
            Falha(QStringLiteral("Erro ao calcular a Assinatura"));
    } else if (EVP_DigestInit_ex(ctx.get(), Md, nullptr) != 1) {
        Falha(QStringLiteral("Erro ao calcular o Digest"));
    }
    // A failed copy raises its own message here, while a failed digest returns false and leaves
    // the message to the caller. The copy goes first, so nothing enters the digest that was not
    // written.
    const auto digere = [&](const char* Dados, qint64 N) {
        if (Copia && !Copia(Dados, N))
            Falha(QStringLiteral("Erro ao gravar os dados"));
        return (Assinar ? EVP_DigestSignUpdate(ctx.get(), Dados, size_t(N)) : EVP_DigestUpdate(ctx.get(), Dados, size_t(N))) == 1;
    };
    Percorre(AStream, Tamanho, digere);
    if (!Final.isEmpty() && !digere(Final.constData(), Final.size()))
        Falha(QStringLiteral("Erro ao calcular o Digest"));
    QByteArray resultado;
    if (Assinar) {
        size_t tamanho = 0;
        // The first call, with no buffer, gives the largest possible signature size, and the
        // second writes the signature and gives the real one. A 1024-bit key gives 128 bytes,
        // which are 256 digits as outHexa.
        if (EVP_DigestSignFinal(ctx.get(), nullptr, &tamanho) != 1)
            Falha(QStringLiteral("Erro ao calcular a Assinatura"));
        resultado.resize(qsizetype(tamanho));
        if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(resultado.data()), &tamanho) != 1)
            Falha(QStringLiteral("Erro ao calcular a Assinatura"));
        resultado.resize(qsizetype(tamanho));
    } else {
        unsigned int tamanho = 0;
        resultado.resize(EVP_MAX_MD_SIZE);
        if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(resultado.data()), &tamanho) != 1)
            Falha(QStringLiteral("Erro ao calcular o Digest"));
        resultado.resize(tamanho);
    }
    return Saida(resultado, OutputType);
}

// Returns false for a signature that does not match. Only a failed setup, read or digest raises.
// FChave must hold the public key.
bool TZIVoEAD::Verifica(QIODevice& AStream, qint64 Tamanho, evp_md_st* Md, const QByteArray& Assinatura)
{
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, Md, nullptr, FChave) != 1)
        Falha(QStringLiteral("Erro ao calcular o Digest"));
    Percorre(AStream, Tamanho, [&](const char* Dados, qint64 N) {
        return EVP_DigestVerifyUpdate(ctx.get(), Dados, size_t(N)) == 1;
    });
    // The result is 1 for a match, 0 for a mismatch and may be negative for an error such as a
    // malformed signature. Everything but 1 counts as not verified, and the queued errors are
    // dropped because false is a normal answer.
    const int r = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(Assinatura.constData()),
                                        size_t(Assinatura.size()));
    ERR_clear_error();
    return r == 1;
}

// Shared by the CalcularHash and CalcularAssinatura families. A plain digest needs no key, so one
// left loaded by an earlier call is released instead, and after either kind of call FChave is
// empty.
QByteArray TZIVoEAD::Hash(QIODevice& AStream, TZIVoEADDgst Digest, bool Assinar, TZIVoEADDgstOutput OutputType)
{
    Liberador liberador{*this};
    if (Assinar)
        CarregaChavePrivada(true);
    else
        LiberaChave();
    const MdPtr md = CarregaDigest(Digest);
    return Processa(AStream, AStream.size(), md.get(), Assinar, OutputType);
}

// ---- EAD

QByteArray TZIVoEAD::AssinarArquivoComEAD(const QString& NomeArquivo, bool RemoveEADSeExistir)
{
    Liberador liberador{*this};
    CarregaChavePrivada(true);
    const MdPtr md5 = CarregaDigest(dgstMD5);

    // The signed file is written beside the file, its bytes digested as they are copied a
    // block at a time, then synced and renamed over the file: a failure or a crash leaves
    // the file as it was, never half signed, and a file of any size costs one block.
    QFile original(NomeArquivo);
    Abre(original, QIODevice::ReadOnly);
    qint64 inicio = original.size();
    // LeEAD counts the old line together with the line ends after it. A file of 1261 bytes ending
    // in a 259-character EAD and CR LF gives 1000, and only those bytes are copied and signed.
    // Without removal an old EAD line stays and is signed as part of the text.
    if (RemoveEADSeExistir)
        inicio -= LeEAD(original).size();
    // The EAD must start on a line of its own. CR LF is added unless the text already ends in a
    // line feed, and it is part of the signed bytes, because a later check digests everything
    // before the EAD. An empty file also gets it.
    bool quebra = true;
    if (inicio > 0) {
        char ultimo = 0;
        quebra = !original.seek(inicio - 1) || !original.getChar(&ultimo) || ultimo != '\n';
    }
    QSaveFile assinado(NomeArquivo);
    if (!assinado.open(QIODevice::WriteOnly))
        Falha(QStringLiteral("Erro ao gravar EAD: ") + assinado.errorString());
    const QByteArray linha =
        "EAD" + Processa(original, inicio, md5.get(), true, outHexa, quebra ? QByteArray("\r\n") : QByteArray(),
                         [&assinado](const char* Dados, qint64 N) { return assinado.write(Dados, N) == N; });
    // Checked before the commit: a read error could have ended the copy early, and the shortened
    // text must not replace the file. Leaving by exception discards the temporary file.
    if (original.error() != QFileDevice::NoError)
        Falha(QStringLiteral("Erro ao ler o arquivo: ") + original.fileName());
    if (assinado.write(linha) != linha.size() || !ConfirmaGravacao(assinado))
        Falha(QStringLiteral("Erro ao gravar EAD: ") + assinado.errorString());
    SincronizaPasta(NomeArquivo);
    return linha;
}

// Signs the file in place, without copying it and without looking for an earlier EAD. The whole
// present content plus any added CR LF is signed. A file of 10 bytes with no line end grows by 2 +
// 259 bytes with a 1024-bit key.
QByteArray TZIVoEAD::AcrescentaEAD(const QString& NomeArquivo)
{
    Liberador liberador{*this};
    CarregaChavePrivada(true);
    const MdPtr md5 = CarregaDigest(dgstMD5);
    QFile arquivo(NomeArquivo);
    Abre(arquivo, QIODevice::ReadWrite);
    const qint64 tamanho = arquivo.size();
    bool quebra = true;
    if (tamanho > 0) {
        char ultimo = 0;
        quebra = !arquivo.seek(tamanho - 1) || !arquivo.getChar(&ultimo) || ultimo != '\n';
    }
    const QByteArray fim = quebra ? QByteArray("\r\n") : QByteArray();
    // The line end is only digested at this point. It is written below together with the EAD, so
    // the file is not touched until the signature exists.
    const QByteArray linha = "EAD" + Processa(arquivo, tamanho, md5.get(), true, outHexa, fim);
    if (arquivo.error() != QFileDevice::NoError)
        Falha(QStringLiteral("Erro ao ler o arquivo: ") + arquivo.fileName());
    const QByteArray acrescimo = fim + linha;
    if (!arquivo.seek(tamanho) || arquivo.write(acrescimo) != acrescimo.size()) {
        const QString erro = arquivo.errorString();
        // Cuts off whatever part was written, back to the old length. The error text is taken
        // beforehand, since resize may change it.
        arquivo.resize(tamanho);
        Falha(QStringLiteral("Erro ao gravar EAD: ") + erro);
    }
    return linha;
}

QByteArray TZIVoEAD::CalcularEAD(const QByteArray& AString)
{
    FluxoDeBytes buffer(AString);
    return CalcularEAD(buffer);
}

QByteArray TZIVoEAD::CalcularEAD(const QStringList& AStringList) { return CalcularEAD(BytesDaLista(AStringList)); }

QByteArray TZIVoEAD::CalcularEAD(QIODevice& AStream) { return Hash(AStream, dgstMD5, true, outHexa); }

QByteArray TZIVoEAD::CalcularEADArquivo(const QString& NomeArquivo)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    return CalcularEAD(arquivo);
}

// Finds the EAD at the end of the stream and returns it in upper case with the line ends that
// follow it, so that the size of the result is what has to be cut off. Empty when there is none.
// Only the prefix "EAD" is tested, and VerificarEAD checks the digits. The position of the stream
// is moved.
QByteArray TZIVoEAD::LeEAD(QIODevice& AStream)
{
    qint64 fim = AStream.size();
    QByteArray quebras;
    // Walks backwards over any number of CR and LF. With 1000 bytes ending in one CR LF, fim stops
    // at 998 and the line is looked for at 998 - 259 = 739.
    while (fim > 0) {
        char c = 0;
        if (!AStream.seek(fim - 1) || !AStream.getChar(&c) || (c != '\n' && c != '\r'))
            break;
        quebras.prepend(c);
        --fim;
    }
    if (fim < TamanhoLinhaEAD || !AStream.seek(fim - TamanhoLinhaEAD))
        return QByteArray();
    const QByteArray linha = TrimBytes(AStream.read(TamanhoLinhaEAD)).toUpper();
    if (!linha.startsWith("EAD"))
        return QByteArray();
    return linha + quebras;
}

QByteArray TZIVoEAD::LeEADArquivo(const QString& NomeArquivo)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    return LeEAD(arquivo);
}

QByteArray TZIVoEAD::RemoveEAD(QIODevice& AStream)
{
    const QByteArray ead = LeEAD(AStream);
    // Without an EAD the stream keeps its content, and even a device that cannot be shortened
    // raises nothing.
    if (!ead.isEmpty())
        Corta(AStream, AStream.size() - ead.size());
    return ead;
}

QByteArray TZIVoEAD::RemoveEADArquivo(const QString& NomeArquivo)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadWrite);
    return RemoveEAD(arquivo);
}

bool TZIVoEAD::VerificarEAD(const QByteArray& AString)
{
    FluxoDeBytes buffer(AString);
    return VerificarEAD(buffer);
}

bool TZIVoEAD::VerificarEAD(QStringList& AStringList)
{
    if (AStringList.isEmpty())
        Falha(QStringLiteral("Conteudo Informado é vazio"));
    // The last line is taken out of the caller's own list, which stays without it. The remaining
    // lines, each with CR LF, are the signed text. If that last line is blank, the EAD is looked
    // for at the end of the remaining text.
    const QByteArray ead = CodificaPagina(AStringList.takeLast(), cpSistema);
    FluxoDeBytes buffer(BytesDaLista(AStringList));
    return VerificarEAD(buffer, ead);
}

// Returns true or raises, so a wrong signature arrives as an exception and not as false. With an
// EAD given, the whole stream is the signed text. With a blank one, the EAD is read from the end
// of the stream and left out of the digest.
bool TZIVoEAD::VerificarEAD(QIODevice& AStream, const QByteArray& EAD)
{
    // The key first: without it nothing of the stream is read.
    Liberador liberador{*this};
    CarregaChavePublica();

    QByteArray ead = TrimBytes(EAD);
    qint64 tamanho = AStream.size();
    if (ead.isEmpty()) {
        const QByteArray lida = LeEAD(AStream);
        // For 1261 bytes ending in an EAD and CR LF this leaves 1261 - 261 = 1000 bytes to verify.
        // The line end before the EAD stays inside them, as it was signed.
        tamanho -= lida.size();
        ead = TrimBytes(lida);
    }
    if (ead.left(3).toUpper() == "EAD")
        ead = ead.mid(3);
    if (ead.isEmpty())
        Falha(QStringLiteral("Registro EAD não informado ou não existe no final do Arquivo"));
    const QByteArray hexa = "0123456789ABCDEFabcdef";
    // QByteArray::fromHex skips characters that are no digits without complaint, so they have to
    // be refused here. The 256 digits stand for the 128 bytes of a 1024-bit signature.
    if (ead.size() != 256 || !std::all_of(ead.cbegin(), ead.cend(), [&](char c) { return hexa.contains(c); }))
        Falha(QStringLiteral("EAD deve conter 256 caracteres"));

    const MdPtr md5 = CarregaDigest(dgstMD5);
    if (!Verifica(AStream, tamanho, md5.get(), QByteArray::fromHex(ead)))
        Falha(MensagemAssinaturaInvalida());
    return true;
}

bool TZIVoEAD::VerificarEADArquivo(const QString& NomeArquivo)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    return VerificarEAD(arquivo);
}

// ---- Digests and signatures

QByteArray TZIVoEAD::CalcularHash(const QByteArray& AString, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    FluxoDeBytes buffer(AString);
    return Hash(buffer, Digest, false, OutputType);
}

QByteArray TZIVoEAD::CalcularHash(const QStringList& AStringList, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    // The line ends count: the list "a", "b" is digested as the 6 bytes a CR LF b CR LF.
    return CalcularHash(BytesDaLista(AStringList), Digest, OutputType);
}

QByteArray TZIVoEAD::CalcularHash(QIODevice& AStream, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    return Hash(AStream, Digest, false, OutputType);
}

QByteArray TZIVoEAD::CalcularHashArquivo(const QString& NomeArquivo, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    return Hash(arquivo, Digest, false, OutputType);
}

QByteArray TZIVoEAD::CalcularAssinatura(const QByteArray& AString, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    FluxoDeBytes buffer(AString);
    return Hash(buffer, Digest, true, OutputType);
}

QByteArray TZIVoEAD::CalcularAssinatura(const QStringList& AStringList, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    return CalcularAssinatura(BytesDaLista(AStringList), Digest, OutputType);
}

QByteArray TZIVoEAD::CalcularAssinatura(QIODevice& AStream, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    return Hash(AStream, Digest, true, OutputType);
}

QByteArray TZIVoEAD::CalcularAssinaturaArquivo(const QString& NomeArquivo, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType)
{
    ArquivoAberto arquivo(NomeArquivo, QIODevice::ReadOnly);
    return Hash(arquivo, Digest, true, OutputType);
}

bool TZIVoEAD::VerificarAssinatura(const QByteArray& AString, const QByteArray& Assinatura, TZIVoEADDgst Digest)
{
    FluxoDeBytes buffer(AString);
    return VerificarAssinatura(buffer, Assinatura, Digest);
}

bool TZIVoEAD::VerificarAssinatura(const QStringList& AStringList, const QByteArray& Assinatura, TZIVoEADDgst Digest)
{
    return VerificarAssinatura(BytesDaLista(AStringList), Assinatura, Digest);
}

// Assinatura must be the raw bytes, as CalcularAssinatura returns them with outBinary. Hexadecimal
// or Base64 output has to be decoded first. A mismatch returns false, unlike VerificarEAD, while a
// missing key still raises.
bool TZIVoEAD::VerificarAssinatura(QIODevice& AStream, const QByteArray& Assinatura, TZIVoEADDgst Digest)
{
    Liberador liberador{*this};
    CarregaChavePublica();
    const MdPtr md = CarregaDigest(Digest);
    return Verifica(AStream, AStream.size(), md.get(), Assinatura);
}

QString TZIVoEAD::MD5FromFile(const QString& APathArquivo)
{
    return QString::fromLatin1(CalcularHashArquivo(APathArquivo, dgstMD5, outHexa));
}

QString TZIVoEAD::MD5FromString(const QString& AString)
{
    // The digest is taken over the text's bytes in the system code page, so accented characters
    // can give another result than they would in UTF-8.
    return QString::fromLatin1(CalcularHash(CodificaPagina(AString, cpSistema), dgstMD5, outHexa));
}

// ---- PKCS#12 and key pairs

void TZIVoEAD::LerChavesArquivoPFX(const QString& AArquivoPFX, const QString& Senha, QByteArray& AChavePublica,
                                   QByteArray& AChavePrivada)
{
    ChavesDoPFX(LeArquivo(AArquivoPFX), Senha, AChavePublica, AChavePrivada);
}

void TZIVoEAD::LerChavesPFX(const QByteArray& ADadosPFX, const QString& Senha, QByteArray& AChavePublica,
                            QByteArray& AChavePrivada)
{
    ChavesDoPFX(ADadosPFX, Senha, AChavePublica, AChavePrivada);
}

void TZIVoEAD::LerChavesPFX(QIODevice& AStreamPFX, const QString& Senha, QByteArray& AChavePublica,
                            QByteArray& AChavePrivada)
{
    if (!AStreamPFX.isSequential())
        AStreamPFX.seek(0);
    ChavesDoPFX(AStreamPFX.readAll(), Senha, AChavePublica, AChavePrivada);
}

// Shared by the three PFX readers. The two outputs are assigned only after the container has been
// opened and found to hold an RSA key. There is no Liberador here, so the key stays in FChave
// until the next load or release.
void TZIVoEAD::ChavesDoPFX(const QByteArray& Dados, const QString& Senha, QByteArray& AChavePublica,
                           QByteArray& AChavePrivada)
{
    LiberaChave();
    BioPtr bio(BIO_new_mem_buf(Dados.constData(), int(Dados.size())));
    const Pkcs12Ptr pfx(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (!pfx)
        Falha(QStringLiteral("Erro ao ler PFX"));
    const QByteArray senha = CodificaPagina(Senha, cpSistema);
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const bool lido = PKCS12_parse(pfx.get(), senha.constData(), &chave, &certificado, &cadeia) == 1;
    // Only the key is of use, so the certificate and the chain are freed at once, whether or not
    // the parsing succeeded. Both may be null.
    X509_free(certificado);
    sk_X509_pop_free(cadeia, X509_free);
    if (!lido || !chave || !EVP_PKEY_is_a(chave, "RSA")) {
        EVP_PKEY_free(chave);
        Falha(QStringLiteral("Erro ao interpretar PFX"));
    }
    FChave = chave;
    AChavePrivada = PEMPrivada(FChave);
    AChavePublica = PEMPublica(FChave);
}

void TZIVoEAD::GerarChaves(QByteArray& AChavePublica, QByteArray& AChavePrivada)
{
    LiberaChave();
    // OpenSSL's own generator, seeded by the system.
    const PkeyPtr nova(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(1024)));
    if (!nova)
        Falha(QStringLiteral("Erro ao gerar par de Chaves RSA"));
    AChavePrivada = PEMPrivada(nova.get());
    // The new key is loaded back from its own PEM text, so FChave owns a separate object while
    // nova frees the generated one. The pair stays loaded after the return.
    CarregaChave(AChavePrivada, true);
    AChavePublica = PEMPublica(FChave);
}

void TZIVoEAD::CalcularModuloeExpoente(QByteArray& Modulo, QByteArray& Expoente)
{
    Liberador liberador{*this};
    CarregaChavePublica();
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    EVP_PKEY_get_bn_param(FChave, OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(FChave, OSSL_PKEY_PARAM_RSA_E, &e);
    // Both numbers are taken over before the check, so that one is freed even when the other could
    // not be read.
    const BnPtr modulo(n), expoente(e);
    if (!n || !e)
        Falha(QStringLiteral("Erro ao ler a Chave"));
    // Hexadecimal without leading zeros, so the digit count may be odd: an exponent of 65537 gives
    // "10001".
    Modulo = Hexa(n);
    Expoente = Hexa(e);
}

QByteArray TZIVoEAD::CalcularChavePublica()
{
    Liberador liberador{*this};
    // False accepts a key without a private part, such as the XML form, whose public half can be
    // written just the same.
    CarregaChavePrivada(false);
    return PEMPublica(FChave);
}

// ---- The developer's XML key

QString TZIVoEAD::GerarXMLeECFc(const QString& NomeSwHouse)
{
    QByteArray modulo, expoente;
    CalcularModuloeExpoente(modulo, expoente);
    const QString quebra = QStringLiteral("\r\n");
    return QStringLiteral("<?xml version=\"1.0\"?>") + quebra + quebra
        + QStringLiteral("<empresa_desenvolvedora>") + quebra
        + QStringLiteral("  <nome>") + NomeSwHouse + QStringLiteral("</nome>") + quebra
        + QStringLiteral("  <chave>") + quebra
        + QStringLiteral("    <modulo>") + QString::fromLatin1(modulo) + QStringLiteral("</modulo>") + quebra
        + QStringLiteral("    <expoente_publico>") + QString::fromLatin1(expoente) + QStringLiteral("</expoente_publico>") + quebra
        + QStringLiteral("  </chave>") + quebra
        + QStringLiteral("</empresa_desenvolvedora>") + quebra + quebra;
}

bool TZIVoEAD::GerarXMLeECFc(const QString& NomeSwHouse, const QString& Diretorio)
{
    const QByteArray xml = CodificaPagina(GerarXMLeECFc(NomeSwHouse), cpSistema);
    QString pasta = CaminhoLocal(Diretorio);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    // The developer's name names the file: a plain file name only, never a path that
    // would lead out of the folder.
    const QString nome = NomeSwHouse + QStringLiteral(".xml");
    if (Trim(NomeSwHouse).isEmpty() || nome.contains(u'/') || nome.contains(u'\\') || nome.contains(u':') ||
        NomeSwHouse == QLatin1String(".") || NomeSwHouse == QLatin1String(".."))
        Falha(QStringLiteral("Nome da Software House inválido para nome de arquivo: ") + NomeSwHouse);
    // Whatever the writing raises is replaced by a failure of this class that names the target
    // file.
    try {
        GravaArquivoInteiro(pasta + nome, xml);
    } catch (const Exception&) {
        Falha(QStringLiteral("Erro ao gravar o arquivo: ") + pasta + nome);
    }
    return true;
}

QByteArray TZIVoEAD::ConverteXMLeECFcParaOpenSSL(const QString& ArquivoXML)
{
    const QByteArray texto = LeArquivo(ArquivoXML);
    Liberador liberador{*this};
    // Reads the XML form, and equally a PEM public key, since CarregaChave tells them apart by
    // content.
    CarregaChave(texto, false);
    return PEMPublica(FChave);
}

// ---- OpenSSH

namespace {
// A blob field: 4-byte big-endian length, then the bytes.
QByteArray CampoSSH(const QByteArray& Bytes)
{
    const quint32 n = quint32(Bytes.size());
    QByteArray campo;
    // Most significant byte first: "ssh-rsa" has 7 bytes and becomes 00 00 00 07 followed by the
    // text.
    campo.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return campo + Bytes;
}

// The next blob field at Pos; false when the blob ends first.
bool LeCampoSSH(const QByteArray& Blob, qsizetype& Pos, QByteArray& Campo)
{
    if (Blob.size() - Pos < 4)
        return false;
    // Read as unsigned bytes, because a length byte above 127 would otherwise be sign-extended and
    // spoil the shifts.
    const auto* p = reinterpret_cast<const uchar*>(Blob.constData() + Pos);
    const quint32 n = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    Pos += 4;
    // Compared in 64 bits, so a huge declared length is refused instead of wrapping. On success
    // Pos stands on the next field: after the type field "ssh-rsa" it has moved from 0 to 11.
    if (quint64(Blob.size() - Pos) < n)
        return false;
    Campo = Blob.mid(Pos, qsizetype(n));
    Pos += qsizetype(n);
    return true;
}
}  // namespace

QByteArray TZIVoEAD::ConverteChavePublicaParaOpenSSH()
{
    QByteArray modulo, expoente;
    CalcularModuloeExpoente(modulo, expoente);
    // Makes whole bytes: "10001" becomes "010001", which is 01 00 01.
    if (expoente.size() % 2)
        expoente.prepend('0');
    // The format wants type, exponent, modulus in this order. Its numbers are signed, and a
    // 1024-bit modulus has its top bit set, so a zero byte goes in front to keep it positive,
    // making 129 bytes.
    const QByteArray blob = CampoSSH("ssh-rsa") + CampoSSH(QByteArray::fromHex(expoente))
        + CampoSSH(QByteArray::fromHex("00" + modulo));
    return "ssh-rsa " + blob.toBase64();
}

QByteArray TZIVoEAD::ConverterChavePublicaDeOpenSSH(const QByteArray& AChavePublicaOpenSSH)
{
    // The key is the second word of the line, and a comment after a second space is ignored.
    // Without any space the blob stays empty and the first field already fails below.
    const qsizetype primeiro = AChavePublicaOpenSSH.indexOf(' ');
    const qsizetype segundo = primeiro < 0 ? -1 : AChavePublicaOpenSSH.indexOf(' ', primeiro + 1);
    const QByteArray base64 = primeiro < 0 ? QByteArray()
        : AChavePublicaOpenSSH.mid(primeiro + 1, segundo < 0 ? -1 : segundo - primeiro - 1);
    const QByteArray blob = QByteArray::fromBase64(base64);
    qsizetype pos = 0;
    QByteArray tipo, expoente, modulo;
    // Each call moves pos on, so the order of the conditions is the order of the fields in the
    // blob.
    if (!LeCampoSSH(blob, pos, tipo) || tipo != "ssh-rsa" || !LeCampoSSH(blob, pos, expoente)
        || !LeCampoSSH(blob, pos, modulo))
        Falha(QStringLiteral("Conteudo de chave Publica de OpenSSH inválido"));
    Liberador liberador{*this};
    LiberaChave();
    // The zero byte in front of the modulus only adds leading zeros to the hexadecimal text and
    // does not change the number.
    FChave = ChaveDeModuloExpoente(modulo.toHex().toUpper(), expoente.toHex().toUpper());
    return PEMPublica(FChave);
}

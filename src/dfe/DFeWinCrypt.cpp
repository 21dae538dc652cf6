/*
 * Provides certificate loading, hashing, signing and verification in the terms of the Windows
 * CryptoAPI, but does the work with OpenSSL and PKCS#11 tokens. CarregarCertificado takes the
 * certificate from PFX data, a PFX file or the tokens and keeps it in FpCertContext; signing and
 * verifying load it on demand. A token's login belongs to the whole process, so use counts and the
 * serial numbers that gave a PIN are shared by all instances under one mutex. A load of a card
 * certificate must therefore be matched by DescarregarCertificado, which the destructor also
 * calls.
 */
#include "DFeWinCrypt.h"

#include "DFeOpenSSL.h"
#include "Dialogs.h"
#include "EntradaQt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <mutex>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace {

// The NTE codes are not returned by a system call here: this code passes them itself to
// MensagemProvedor and FalhaHash.
constexpr unsigned long NTE_PROV_TYPE_NOT_DEF = 0x80090019;  // provider not found
constexpr unsigned long NTE_KEYSET_NOT_DEF = 0x80090016;     // no key container
constexpr unsigned long NTE_BAD_ALGID = 0x80090008;          // algorithm not supported
constexpr unsigned long SCARD_W_WRONG_CHV = 0x8010006B;      // wrong PIN
constexpr unsigned long SCARD_W_CHV_BLOCKED = 0x8010006C;    // PIN blocked

QString Hexa(unsigned long Codigo)
{
    // Pads to at least eight digits, so 5 becomes 00000005; a longer value is not cut.
    return QStringLiteral("%1").arg(Codigo, 8, 16, QLatin1Char('0')).toUpper();
}

QString NomeDigest(TSSLDgst Digest)
{
    // Indexed by the enum's value, so the order must follow TSSLDgst. A value past the table makes
    // at() throw std::out_of_range.
    static const std::array<const char*, 8> Nomes = {"dgstMD2",    "dgstMD4", "dgstMD5",    "dgstRMD160",
                                                     "dgstSHA",    "dgstSHA1", "dgstSHA256", "dgstSHA512"};
    return QString::fromLatin1(Nomes.at(size_t(Digest)));
}

// The message of a key provider's failure.
QString MensagemProvedor(unsigned long Codigo)
{
    switch (Codigo) {
    case NTE_PROV_TYPE_NOT_DEF:
        return QStringLiteral("Provedor de Criptografia não encontrado. Verifique a configuração do Certificado");
    case NTE_KEYSET_NOT_DEF:
        return QStringLiteral("O recipiente da chave não pôde ser aberto");
    case 0x8009001A:
        return QStringLiteral("Estrutura de Chave obtida no Provedor de Criptografia está corrompida");
    default:
        return QStringLiteral("Falha em obter Provedor de Criptografia do Certificado. Erro: ") + Hexa(Codigo);
    }
}

// A failure inside the hash and signature routines: its message with the code.
[[noreturn]] void FalhaHash(const QString& Mensagem, unsigned long Codigo)
{
    throw EZIVoDFeException(Mensagem + QStringLiteral(" , erro: $") + Hexa(Codigo));
}

// The digest of a value; dgstRMD160 is refused, a digest OpenSSL lacks gives the algorithm failure.
const EVP_MD* DigestDoStore(TSSLDgst Digest, const QString& Classe)
{
    if (Digest == dgstRMD160)
        throw EZIVoDFeException(QStringLiteral("Digest ") + NomeDigest(Digest) + QStringLiteral(" não suportado em ") +
                                Classe);
    // Also indexed by the enum. The empty entry is the place of dgstRMD160, refused above, and
    // both dgstSHA and dgstSHA1 map to SHA-1.
    static const std::array<const char*, 8> Nomes = {"md2", "md4", "md5", "", "sha1", "sha1", "sha256", "sha512"};
    IniciaOpenSSL();
    const EVP_MD* Md = EVP_get_digestbyname(Nomes.at(size_t(Digest)));
    if (!Md)
        FalhaHash(QStringLiteral("O Provedor de Criptografia não suporta o algoritmo: ") + NomeDigest(Digest),
                  NTE_BAD_ALGID);
    return Md;
}

// Owns the digest context, so that it is freed when FalhaHash or the reading of the stream throws.
// It must not be copied, as both copies would free the same context.
struct TContexto {
    EVP_MD_CTX* Ctx = EVP_MD_CTX_new();
    ~TContexto() { EVP_MD_CTX_free(Ctx); }
};

// The raw digest of the whole stream.
QByteArray Resumo(const EVP_MD* Md, TSSLDgst Digest, QIODevice* AStream)
{
    TContexto C;
    if (EVP_DigestInit_ex(C.Ctx, Md, nullptr) != 1)
        FalhaHash(QStringLiteral("O Provedor de Criptografia não suporta o algoritmo: ") + NomeDigest(Digest),
                  NTE_BAD_ALGID);
    AtualizaDigestStream(C.Ctx, AStream);
    // The buffer fits the largest digest OpenSSL has; Tamanho tells how much of it is used, for
    // instance 20 bytes for SHA-1 and 32 for SHA-256.
    unsigned char Bytes[EVP_MAX_MD_SIZE];
    unsigned int Tamanho = 0;
    if (EVP_DigestFinal_ex(C.Ctx, Bytes, &Tamanho) != 1)
        FalhaHash(QStringLiteral("CryptGetHashParam"), ERR_get_error());
    return QByteArray(reinterpret_cast<const char*>(Bytes), int(Tamanho));
}

// Guards both Seriais() and UsosToken(), which return references to shared objects, so it has to
// be held for as long as those are used. It is not recursive: the functions below that lock it
// must not call one another.
std::mutex TravaSeriais;
QStringList& Seriais()
{
    static QStringList Lista;
    return Lista;
}

// The tokens (module and label) whose certificates are loaded, with how many loads hold
// each and the serial numbers that gave it the PIN. A token's login is shared by every
// component of the process: it is logged out only when the last load is released.
struct TUsoToken {
    // Raised by PrendeToken and lowered by SoltaToken; the entry leaves the map when this reaches
    // zero.
    int Cargas = 0;
    QStringList Seriais;
};
QMap<QString, TUsoToken>& UsosToken()
{
    static QMap<QString, TUsoToken> Mapa;
    return Mapa;
}

// The module is part of the key, so tokens with equal labels under different modules are counted
// apart.
QString ChaveToken(const TCertificadoPKCS11& Cert) { return Cert.Modulo() + u'\n' + Cert.Token(); }

bool SerialListado(const QString& Serie)
{
    std::lock_guard G(TravaSeriais);
    // An empty serial number never counts as listed, so the PIN is given in that case.
    return !Serie.isEmpty() && Seriais().contains(Serie);
}

// Notes that the card of Token got its PIN through the certificate Serie.
void ListaSerial(const QString& Token, const QString& Serie)
{
    std::lock_guard G(TravaSeriais);
    // Removing before adding keeps each serial number in the list only once, however often its PIN
    // is given again.
    Seriais().removeAll(Serie);
    Seriais() << Serie;
    QStringList& DoToken = UsosToken()[Token].Seriais;
    DoToken.removeAll(Serie);
    DoToken << Serie;
}

// One more load holds Token.
void PrendeToken(const QString& Token)
{
    std::lock_guard G(TravaSeriais);
    // The first load creates the entry with a count of zero, which becomes one here.
    ++UsosToken()[Token].Cargas;
}

// One load of Token is released: true when it was the last one and the token got its PIN
// here, so that it is to be logged out (its serial numbers have left the list).
bool SoltaToken(const QString& Token)
{
    std::lock_guard G(TravaSeriais);
    auto It = UsosToken().find(Token);
    // An unknown token returns before the count is touched. With two loads, the first release goes
    // from 2 to 1 and returns false; the second reaches 0 and goes on.
    if (It == UsosToken().end() || --It->Cargas > 0)
        return false;
    // Copied because erasing the entry ends the life of the list that It refers to.
    const QStringList DoToken = It->Seriais;
    UsosToken().erase(It);
    for (const QString& Serie : DoToken)
        Seriais().removeAll(Serie);
    // With no serial number noted, the PIN was not given through this code, so the caller leaves
    // the token's login alone.
    return !DoToken.isEmpty();
}

// Gives the PIN to a card: its answer checked, general failures reported only when asked.
void DarPin(TCertificadoPKCS11& Cert, const QString& Pin, bool ReportaFalhas)
{
    const unsigned long Codigo = Cert.Login(Pin.toUtf8());
    // A wrong or blocked PIN throws whatever ReportaFalhas says. With it false other failures pass
    // in silence, so a normal return does not prove that the card is open.
    switch (Codigo) {
    case ckrOK:
    // The login is shared by the process, so another component may already have made it; that
    // counts as success.
    case ckrJaLogado:
        return;
    case ckrPinIncorreto:
        throw EZIVoDFeException(QStringLiteral("O cartão não pode ser acessado porque o PIN errado foi apresentado."));
    case ckrPinBloqueado:
        throw EZIVoDFeException(QStringLiteral("O cartão não pode ser acessado porque o número máximo de tentativas de "
                                               "entrada de PIN foi atingido"));
    default:
        if (ReportaFalhas)
            throw EZIVoDFeException(QStringLiteral("Falha ao Definir PIN do Certificado. Erro: ") + Hexa(Codigo));
    }
}

// Two uppercase hex digits per byte, leading zero included: serial number 2587 has the bytes 0A
// and 1B and gives "0A1B". CarregarCertificado compares this text exactly with NumeroSerie.
QString SerieDe(X509* Cert)
{
    const ASN1_INTEGER* Serie = X509_get0_serialNumber(Cert);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(Serie)), ASN1_STRING_length(Serie))
            .toHex()
            .toUpper());
}

}  // namespace

QStringList ListaSeriaisPIN()
{
    // The list is copied while the lock is held, so the caller can read its copy without it.
    std::lock_guard G(TravaSeriais);
    return Seriais();
}

// Turns PFX data into a certificate with its private key. The password is checked before parsing,
// so that a wrong one gets its own message instead of a general parse failure.
TCertificadoPKCS11Ptr PFXDataToCertContextWinApi(const QByteArray& DadosPFX, const QString& Senha)
{
    IniciaOpenSSL();
    BIO* Bio = BIO_new_mem_buf(DadosPFX.constData(), int(DadosPFX.size()));
    PKCS12* P12 = d2i_PKCS12_bio(Bio, nullptr);
    BIO_free(Bio);
    if (!P12) {
        ERR_clear_error();
        throw EZIVoDFeException(QStringLiteral("PFXDataToCertContextWinApi: DadosPFX informado não são válidos"));
    }
    const QByteArray Pass = Senha.toUtf8();
    // Data without a MAC has nothing to check the password against and passes. An empty password
    // is tried both as an empty string and as none at all, since PKCS#12 derives different keys
    // from the two.
    const bool SenhaConfere = !PKCS12_mac_present(P12) || PKCS12_verify_mac(P12, Pass.constData(), int(Pass.size())) ||
                              (Pass.isEmpty() && PKCS12_verify_mac(P12, nullptr, 0));
    if (!SenhaConfere) {
        PKCS12_free(P12);
        ERR_clear_error();
        throw EZIVoDFeException(QStringLiteral("PFXDataToCertContextWinApi: Senha informada está errada"));
    }
    EVP_PKEY* Chave = nullptr;
    X509* Cert = nullptr;
    STACK_OF(X509)* Cadeia = nullptr;
    const bool Lido = PKCS12_parse(P12, Pass.constData(), &Chave, &Cert, &Cadeia) == 1;
    PKCS12_free(P12);
    if (!Lido) {
        // The code is read before the queue is cleared; left in the queue, it could show up as the
        // error of a later OpenSSL call.
        const unsigned long Erro = ERR_peek_last_error();
        ERR_clear_error();
        throw EZIVoDFeException(QStringLiteral("PFXDataToCertContextWinApi: Falha em \"PFXImportCertStore\" Erro: ") +
                                Hexa(Erro));
    }
    // The first certificate whose key is the one in the data.
    QList<X509*> Candidatos;
    // The certificate that PKCS12_parse paired with the key goes first, so it wins over the rest
    // of the chain.
    if (Cert)
        Candidatos << Cert;
    // Without a chain the pointer is null and sk_X509_num returns -1, so the loop does not run.
    for (int I = 0; I < sk_X509_num(Cadeia); ++I)
        Candidatos << sk_X509_value(Cadeia, I);
    X509* Achado = nullptr;
    for (X509* C : Candidatos)
        if (!Achado && Chave && X509_check_private_key(C, Chave) == 1)
            Achado = C;
    // X509_check_private_key leaves an error in the queue for each certificate that does not fit
    // the key.
    ERR_clear_error();
    // Achado points to Cert or into Cadeia, both freed next; the extra reference keeps it alive.
    if (Achado)
        X509_up_ref(Achado);
    X509_free(Cert);
    sk_X509_pop_free(Cadeia, X509_free);
    if (!Achado) {
        EVP_PKEY_free(Chave);
        throw EZIVoDFeException(
            QStringLiteral("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."));
    }
    // Nothing here frees these two afterwards: the references to certificate and key go along with
    // the call.
    return CertificadosPKCS11::DaMemoria(Achado, Chave);
}

QByteArray ExportCertStoreToPFXData(TCertificadoPKCS11& Cert, const QString& Senha)
{
    // The key of a token certificate is not even asked for. Chave() hands out a reference of its
    // own, which is freed once the PFX is built.
    EVP_PKEY* Chave = Cert.NoToken() ? nullptr : Cert.Chave();
    if (!Chave)
        throw EZIVoDFeExceptionNoPrivateKey(QStringLiteral("Certificado não permite Exportar Chave Privada."));
    const QByteArray Pass = Senha.toUtf8();
    // Only the certificate and its key go in, without a chain. The zeros select OpenSSL's default
    // algorithms and iteration counts.
    PKCS12* P12 = PKCS12_create(Pass.constData(), nullptr, Chave, Cert.Cert(), nullptr, 0, 0, 0, 0, 0);
    EVP_PKEY_free(Chave);
    if (!P12) {
        const unsigned long Erro = ERR_peek_last_error();
        ERR_clear_error();
        throw EZIVoDFeException(QStringLiteral("ExportCertStoreToPFXData: Falha em \"PFXExportCertStoreEx\" Erro: ") +
                                Hexa(Erro));
    }
    // With a null pointer i2d_PKCS12 allocates the buffer itself, so it has to go back through
    // OPENSSL_free. A negative length, its sign of failure, becomes an empty array.
    unsigned char* Der = nullptr;
    const int Tamanho = i2d_PKCS12(P12, &Der);
    PKCS12_free(P12);
    const QByteArray Dados(reinterpret_cast<const char*>(Der), std::max(0, Tamanho));
    OPENSSL_free(Der);
    return Dados;
}

void GetProviderInfo(TCertificadoPKCS11& Cert, int& TipoProvedor, QString& NomeProvedor, QString& NomeContainer)
{
    // NoToken() being true selects the card's side: 1 here, tpcA3 in LerDados and no export in
    // ExportCertStoreToPFXData.
    TipoProvedor = Cert.NoToken() ? 1 : 0;
    NomeProvedor = Cert.Modulo();
    NomeContainer = Cert.UriChave();
}

// Returns the index of the chosen certificate in Certificados, or -1 on cancel or with an empty
// list. The rows stand in the order of that list, so sorting the view would make the returned
// index point to another certificate.
int EscolheCertificado(const QString& Titulo, const QString& Texto, const QList<TCertificadoPKCS11Ptr>& Certificados)
{
    QDialog Form;
    Form.setObjectName(QStringLiteral("FSelecionaCertificado"));
    Form.setWindowTitle(Titulo);
    auto* Layout = new QVBoxLayout(&Form);
    Layout->addWidget(new QLabel(Texto, &Form));
    auto* Lista = new QTreeWidget(&Form);
    Lista->setObjectName(QStringLiteral("Certificados"));
    Lista->setRootIsDecorated(false);
    Lista->setHeaderLabels({QStringLiteral("Emitido para"), QStringLiteral("Emitido por"), QStringLiteral("Validade"),
                            QStringLiteral("Número de série")});
    for (const TCertificadoPKCS11Ptr& C : Certificados) {
        TDadosCertificado D;
        LerDadosCertificadoX509(C->Cert(), D);
        Lista->addTopLevelItem(new QTreeWidgetItem(
            {D.SubjectName(), D.IssuerName(), D.DataVenc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
             D.NumeroSerie}));
    }
    // The first row is preselected, so accepting at once returns 0.
    if (Lista->topLevelItemCount() > 0)
        Lista->setCurrentItem(Lista->topLevelItem(0));
    Lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Layout->addWidget(Lista);
    auto* Botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Form);
    Liga(Botoes, &QDialogButtonBox::accepted, &Form, &QDialog::accept);
    Liga(Botoes, &QDialogButtonBox::rejected, &Form, &QDialog::reject);
    Layout->addWidget(Botoes);
    if (Dialogs::Executa(Form) != QDialog::Accepted || !Lista->currentItem())
        return -1;
    return Lista->indexOfTopLevelItem(Lista->currentItem());
}

// --- TDFeWinCrypt ------------------------------------------------------------------------------

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL* ADFeSSL) : TDFeSSLCryptClass(ADFeSSL)
{
    IniciaOpenSSL();
    Clear();
}

TDFeWinCrypt::~TDFeWinCrypt()
{
    // Without this the token's use count would stay raised and the card would remain logged in for
    // the rest of the process.
    TDFeWinCrypt::DescarregarCertificado();
}

QList<TCertificadoPKCS11Ptr> TDFeWinCrypt::CertificadosDoStore() const
{
    QList<CertificadosPKCS11::TToken> Tokens;
    if (!CertificadosPKCS11::Tokens(Tokens))
        throw EZIVoDFeException(MensagemProvedor(NTE_PROV_TYPE_NOT_DEF));
    const QString Nome = FDFeSSL->StoreName;
    // "My", in any case, stands for the certificates of all tokens. Another name must equal a
    // token's label exactly, case included.
    const bool Todos = Nome.compare(QStringLiteral("My"), Qt::CaseInsensitive) == 0;
    QList<TCertificadoPKCS11Ptr> Lista;
    // Kept apart from the list's contents: a matching token without certificates gives an empty
    // list, while a name no token has is an error.
    bool Achou = Todos;
    for (const CertificadosPKCS11::TToken& T : Tokens)
        if (Todos || T.Rotulo == Nome) {
            Lista += T.Certificados;
            Achou = true;
        }
    if (!Achou)
        throw EZIVoDFeException(QStringLiteral("TDFeWinCrypt. Erro ao abrir StoreName: %1 Location: %2")
                                    .arg(Nome)
                                    .arg(int(FDFeSSL->StoreLocation)));
    return Lista;
}

void TDFeWinCrypt::LerDados(TCertificadoPKCS11& Cert, bool ComTipo)
{
    LerDadosCertificadoX509(Cert.Cert(), FDadosCertificado);
    FDadosCertificado.DataVenc = FDadosCertificado.DataVenc.toLocalTime();
    // CarregarCertificadoPublico passes false, since a certificate without its key is neither of
    // the two types.
    if (ComTipo)
        FDadosCertificado.Tipo = Cert.NoToken() ? tpcA3 : tpcA1;
}

// The sources have a fixed precedence: DadosPFX, then ArquivoPFX, then NumeroSerie among the
// tokens. The previous certificate is released first, so a failed load leaves none in
// FpCertContext, except when the failure comes from the PIN.
void TDFeWinCrypt::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    if (FDFeSSL->DadosPFX().isEmpty()) {
        if (FDFeSSL->ArquivoPFX().isEmpty()) {
            if (FDFeSSL->NumeroSerie().isEmpty())
                throw EZIVoDFeException(QStringLiteral("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !"));
            // The first certificate with the serial number is kept; later duplicates are passed
            // over.
            for (const TCertificadoPKCS11Ptr& C : CertificadosDoStore())
                if (!FpCertContext && SerieDe(C->Cert()) == FDFeSSL->NumeroSerie())
                    FpCertContext = C;
            if (!FpCertContext)
                throw EZIVoDFeException(QStringLiteral("Certificado \"%1\" não encontrado!").arg(FDFeSSL->NumeroSerie()));
        } else {
            QFile Arquivo(FDFeSSL->ArquivoPFX());
            if (!QFileInfo::exists(FDFeSSL->ArquivoPFX()) || !Arquivo.open(QIODevice::ReadOnly))
                throw EZIVoDFeException(QStringLiteral("Arquivo: ") + FDFeSSL->ArquivoPFX() +
                                        QStringLiteral(" não encontrado"));
            // The file's content is handed to FDFeSSL, so that file and memory data go through the
            // same PFX step below.
            FDFeSSL->SetDadosPFX(Arquivo.readAll());
        }
    }
    if (!FpCertContext && !FDFeSSL->DadosPFX().isEmpty())
        FpCertContext = PFXDataToCertContextWinApi(FDFeSSL->DadosPFX(), FDFeSSL->Senha());
    if (!FpCertContext)
        throw EZIVoDFeException(QStringLiteral("Certificado Digital não encontrado!"));
    LerDados(*FpCertContext, true);
    // GetCertContextWinApi and GetCertPFXData read this flag to decide whether to load.
    FCertificadoLido = true;

    if (FDadosCertificado.Tipo != tpcA3)
        return;
    // A card gets its PIN once per certificate and process; the load holds the card's
    // login until it is released.
    FTokenEmUso = ChaveToken(*FpCertContext);
    // Counted before the PIN is given: if DarPin throws, FTokenEmUso is already set and the next
    // unload releases the count.
    PrendeToken(FTokenEmUso);
    const QString Serie = FDadosCertificado.NumeroSerie;
    const QString Senha = FDFeSSL->Senha();
    if (!Senha.isEmpty() && !SerialListado(Serie)) {
        try {
            // Other failures are let through here; CalcHash gives the PIN again, with reporting
            // on, if the card then yields no key.
            DarPin(*FpCertContext, Senha, false);
        } catch (const EZIVoDFeException&) {
            // The refused PIN is forgotten, so that the next load does not present it again and
            // use up the card's remaining attempts.
            FDFeSSL->SetSenha(QString());
            throw;
        }
        ListaSerial(FTokenEmUso, Serie);
    }
}

void TDFeWinCrypt::DescarregarCertificado()
{
    // This part must come before the reset, since Logout needs the certificate object. SoltaToken
    // stands first in the condition so that the count falls even without one.
    if (!FTokenEmUso.isEmpty()) {
        // The card forgets its PIN when no other load of the process holds it.
        if (SoltaToken(FTokenEmUso) && FpCertContext)
            FpCertContext->Logout();
        // Emptied so that a second unload does not release the same load twice.
        FTokenEmUso.clear();
    }
    FpCertContext.reset();
    FpPFXData.clear();
    TDFeSSLCryptClass::DescarregarCertificado();
}

void* TDFeWinCrypt::GetCertContextWinApi()
{
    if (!FCertificadoLido)
        CarregarCertificado();
    // The pointer is borrowed from FpCertContext, which DescarregarCertificado resets, so it
    // should not be kept beyond an unload.
    return FpCertContext.get();
}

QByteArray TDFeWinCrypt::GetCertPFXData()
{
    if (FpPFXData.isEmpty()) {
        if (!FCertificadoLido)
            CarregarCertificado();
        // The configured PFX data is returned as it is. An export is made only for a certificate
        // from the store, and it throws for one held on a token. The result is cached until the
        // next unload.
        FpPFXData = !FDFeSSL->DadosPFX().isEmpty() ? FDFeSSL->DadosPFX()
                                                   : ExportCertStoreToPFXData(*FpCertContext, FDFeSSL->Senha());
    }
    return FpPFXData;
}

// Without Assina this is a plain digest that needs no certificate. With it, the stream is hashed
// and signed with the certificate's private key, loading the certificate first if needed.
QByteArray TDFeWinCrypt::CalcHash(QIODevice* AStream, TSSLDgst Digest, bool Assina)
{
    // Settled first, so an unsupported digest is refused before a certificate is loaded or a PIN
    // given.
    const EVP_MD* Md = DigestDoStore(Digest, NomeClasse());
    TContexto C;
    if (!Assina)
        return Resumo(Md, Digest, AStream);

    if (!FpCertContext)
        CarregarCertificado();
    if (!FpCertContext)
        FalhaHash(QStringLiteral("Certificado não pode ser carregado po MS CryptoAPI"), NTE_KEYSET_NOT_DEF);
    EVP_PKEY* Chave = FpCertContext->Chave();
    if (!Chave && FpCertContext->NoToken() && !FDFeSSL->Senha().isEmpty()) {
        // The card was logged out meanwhile (by another program, or taken out and put
        // back): it gets the PIN again.
        DarPin(*FpCertContext, FDFeSSL->Senha(), true);
        // Noted again because the PIN was given once more: later loads then skip it, and the last
        // release logs the card out.
        ListaSerial(FTokenEmUso, FDadosCertificado.NumeroSerie);
        Chave = FpCertContext->Chave();
    }
    if (!Chave)
        FalhaHash(MensagemProvedor(NTE_KEYSET_NOT_DEF), NTE_KEYSET_NOT_DEF);
    // Frees the key on every way out, including the exceptions thrown below.
    struct TLibera {
        EVP_PKEY* K;
        ~TLibera() { EVP_PKEY_free(K); }
    } Libera{Chave};
    if (EVP_DigestSignInit(C.Ctx, nullptr, Md, nullptr, Chave) != 1) {
        const unsigned long Erro = ERR_get_error();
        ERR_clear_error();
        FalhaHash(QStringLiteral("O Provedor de Criptografia não suporta o algoritmo: ") + NomeDigest(Digest),
                  Erro ? Erro : NTE_BAD_ALGID);
    }
    AtualizaDigestStream(C.Ctx, AStream);
    size_t Tamanho = 0;
    QByteArray Assinatura;
    // The first call, without a buffer, gives the largest possible size; the second signs and sets
    // the real one. An RSA key of 2048 bits gives 256 bytes, while an ECDSA signature can be
    // shorter than announced, hence the second resize.
    if (EVP_DigestSignFinal(C.Ctx, nullptr, &Tamanho) == 1) {
        Assinatura.resize(qsizetype(Tamanho));
        if (EVP_DigestSignFinal(C.Ctx, reinterpret_cast<unsigned char*>(Assinatura.data()), &Tamanho) == 1) {
            Assinatura.resize(qsizetype(Tamanho));
            return Assinatura;
        }
    }
    // Reached when either of the two calls failed.
    const unsigned long Erro = ERR_get_error();
    ERR_clear_error();
    FalhaHash(QStringLiteral("CryptSignHash"), Erro);
}

// A hash or signature that does not match gives false. Exceptions are for an unsupported digest, a
// certificate that cannot be loaded or a public key that cannot be used.
bool TDFeWinCrypt::ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    const EVP_MD* Md = DigestDoStore(Digest, NomeClasse());
    if (Assinado && !FpCertContext)
        CarregarCertificado();
    TContexto C;
    // Without signature: the whole digest, byte for byte.
    if (!Assinado)
        return Hash == Resumo(Md, Digest, AStream);
    // Only the public key is needed, so a certificate from CarregarCertificadoPublico serves as
    // well.
    EVP_PKEY* Publica = X509_get_pubkey(FpCertContext->Cert());
    if (!Publica || EVP_DigestVerifyInit(C.Ctx, nullptr, Md, nullptr, Publica) != 1) {
        EVP_PKEY_free(Publica);
        const unsigned long Erro = ERR_get_error();
        ERR_clear_error();
        FalhaHash(QStringLiteral("CryptImportPublicKeyInfo"), Erro);
    }
    AtualizaDigestStream(C.Ctx, AStream);
    const int Resultado = EVP_DigestVerifyFinal(C.Ctx, reinterpret_cast<const unsigned char*>(Hash.constData()),
                                                size_t(Hash.size()));
    EVP_PKEY_free(Publica);
    ERR_clear_error();
    // OpenSSL returns 1 for a match, and 0 or a negative value otherwise; a plain truth test would
    // accept the negative ones.
    return Resultado == 1;
}

// Returns an empty string when the user cancels. The certificate loaded before is released even
// then.
QString TDFeWinCrypt::SelecionarCertificado()
{
    DescarregarCertificado();
    const QList<TCertificadoPKCS11Ptr> Lista = CertificadosDoStore();
    const int Escolhido = EscolheCertificado(QStringLiteral("Selecione um Certificado"),
                                             QStringLiteral("Selecione o Certificado que deseja utilizar:"), Lista);
    // The same text form that CarregarCertificado compares with, so the chosen certificate is
    // found again by its number.
    const QString Serie = Escolhido < 0 ? QString() : SerieDe(Lista.at(Escolhido)->Cert());
    DescarregarCertificado();
    if (!Serie.isEmpty()) {
        FDFeSSL->SetNumeroSerie(Serie);
        CarregarCertificado();
    }
    return Serie;
}

void TDFeWinCrypt::LerCertificadosStore()
{
    // Emptied before the tokens are read, so a failure there leaves an empty list and not the
    // earlier entries.
    FListaCertificados.Clear();
    for (const TCertificadoPKCS11Ptr& C : CertificadosDoStore()) {
        TDadosCertificado* D = FListaCertificados.New();
        LerDadosCertificadoX509(C->Cert(), *D);
        D->DataVenc = D->DataVenc.toLocalTime();
    }
}

// Loads a certificate without a private key from Base64 DER, as ValidarHash can use.
// FCertificadoLido is not set here, unlike in CarregarCertificado.
bool TDFeWinCrypt::CarregarCertificadoPublico(const QString& DadosX509Base64)
{
    DescarregarCertificado();
    FpCertContext = CertificadosPKCS11::DoDER(QByteArray::fromBase64(DadosX509Base64.toLatin1()));
    if (!FpCertContext)
        return false;
    LerDados(*FpCertContext, false);
    // A certificate that was decoded but has no subject name is reported as a failure too.
    return !FDadosCertificado.SubjectName().isEmpty();
}

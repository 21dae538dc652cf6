/*
 * Signs files with an RSA key that is either rebuilt from two hexadecimal parts or read from a PEM
 * file. CarregaPartesChave fills the two static parts, which the whole program shares, so it has
 * to run before a signing call that should use them. Both signing calls go through ComChave, which
 * chooses the key source, prepares a TZIVoEAD and hands it to the caller's lambda. For the rebuilt
 * key, ChavePem recovers the primes through Fatores, derives the remaining RSA values and lets
 * OpenSSL write the PEM text.
 */
#include "EAD.h"

#include "Caminhos.h"
#include "Exception.h"
#include "IniFile.h"
#include "ZIVoEAD.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStringList>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <memory>

QString TEAD_Class::ChaveParte1;
QString TEAD_Class::ChaveParte2;

namespace {

Q_LOGGING_CATEGORY(lcEAD, "pdv.ead")

struct TLibera {
    // BN_clear_free wipes the number before releasing it, which matters because these hold the
    // private exponent and the primes.
    void operator()(BIGNUM* b) const { BN_clear_free(b); }
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(BIO* b) const { BIO_free(b); }
};
template <typename T>
using TPtr = std::unique_ptr<T, TLibera>;
using TBn = TPtr<BIGNUM>;

TBn Novo()
{
    TBn b(BN_new());
    if (!b)
        throw Exception(QStringLiteral("sem memória"));
    return b;
}

TBn Hexa(const QString& Texto)
{
    const QByteArray h = Texto.trimmed().toLatin1();
    BIGNUM* b = nullptr;
    // BN_hex2bn allocates b and returns how many characters it consumed, so any stray character
    // makes the count differ from the size. "10001" gives 5 of 5 and the value 65537; "12G4" stops
    // at 2 of 4 and raises.
    if (h.isEmpty() || BN_hex2bn(&b, h.constData()) != h.size())
        throw Exception(QStringLiteral("parte da chave não é hexadecimal"));
    return TBn(b);
}

// For the OpenSSL calls that return 1 on success; those that return a pointer need their own null
// test.
void Confere(int Resultado)
{
    if (Resultado != 1)
        throw Exception(QStringLiteral("falha ao montar a chave"));
}

// The primes of N from the exponents: with K = E*D - 1 = 2^T * R, a base G whose
// powers G^R, G^2R ... reach 1 through a square root X of 1 other than +-1 gives the
// factor gcd(X - 1, N).
std::pair<TBn, TBn> Fatores(const BIGNUM* N, const BIGNUM* E, const BIGNUM* D, BN_CTX* Ctx)
{
    TBn k = Novo(), r = Novo(), x = Novo(), y = Novo(), g = Novo(), n1 = Novo(), p = Novo(), q = Novo(), resto = Novo();
    Confere(BN_mul(k.get(), E, D, Ctx));
    Confere(BN_sub_word(k.get(), 1));
    // Zero means E*D was 1. It must be refused here, because halving zero never gives an odd
    // number and the loop below would not end.
    if (BN_is_zero(k.get()))
        throw Exception(QStringLiteral("expoentes inválidos"));
    int t = 0;
    BN_copy(r.get(), k.get());
    // Splits K into 2^t * r with r odd. For N=33, E=3, D=7, K is 20, which gives r=5 and t=2.
    while (!BN_is_odd(r.get())) {
        Confere(BN_rshift1(r.get(), r.get()));
        ++t;
    }
    BN_copy(n1.get(), N);
    Confere(BN_sub_word(n1.get(), 1));
    // With N=33 and r=5, base 2 gives 32, which is N-1; base 3 gives 12, whose square is 12 again;
    // base 4 gives 1. Base 5 gives 23, and 23 squared is 1 modulo 33, so gcd(22, 33) = 11 is one
    // prime and 3 the other. For a matching key at least half of all possible bases work, so
    // running out of them points to parts that do not belong together.
    for (unsigned base = 2; base < 200; ++base) {
        Confere(BN_set_word(g.get(), base));
        Confere(BN_mod_exp(x.get(), g.get(), r.get(), N, Ctx));
        for (int i = 0; i < t; ++i) {
            // From 1 or N-1 further squaring yields only 1 without a useful root, so this base is
            // given up and the next one tried.
            if (BN_is_one(x.get()) || BN_cmp(x.get(), n1.get()) == 0)
                break;
            // The square goes into y so that x still holds the root when y turns out to be 1.
            Confere(BN_mod_sqr(y.get(), x.get(), N, Ctx));
            if (BN_is_one(y.get())) {
                Confere(BN_sub_word(x.get(), 1));
                Confere(BN_gcd(p.get(), x.get(), N, Ctx));
                Confere(BN_div(q.get(), resto.get(), N, p.get(), Ctx));
                if (BN_is_one(p.get()) || !BN_is_zero(resto.get()))
                    break;
                return {std::move(p), std::move(q)};
            }
            // The square becomes the next x without a copy, and the old x serves as scratch space.
            std::swap(x, y);
        }
    }
    throw Exception(QStringLiteral("as partes da chave não formam uma chave RSA"));
}

// The PEM private key of modulus N, public exponent E and private exponent D.
QByteArray ChavePem(const QString& N, const QString& E, const QString& D)
{
    TPtr<BN_CTX> ctx(BN_CTX_new());
    TBn n = Hexa(N), e = Hexa(E), d = Hexa(D);
    auto [p, q] = Fatores(n.get(), e.get(), d.get(), ctx.get());
    TBn p1 = Novo(), q1 = Novo(), dp = Novo(), dq = Novo(), qinv = Novo();
    BN_copy(p1.get(), p.get());
    BN_copy(q1.get(), q.get());
    Confere(BN_sub_word(p1.get(), 1));
    Confere(BN_sub_word(q1.get(), 1));
    // The shortcut values of an RSA key: D modulo each prime less one, and the inverse of q modulo
    // p. With p=11, q=3 and D=7 they are 7, 1 and 4. The inverse depends on which prime comes
    // first, so p must stay FACTOR1 and q FACTOR2 below.
    Confere(BN_mod(dp.get(), d.get(), p1.get(), ctx.get()));
    Confere(BN_mod(dq.get(), d.get(), q1.get(), ctx.get()));
    if (!BN_mod_inverse(qinv.get(), q.get(), p.get(), ctx.get()))
        throw Exception(QStringLiteral("falha ao montar a chave"));

    // The builder keeps references to the numbers until OSSL_PARAM_BLD_to_param runs, so they must
    // all outlive that call.
    TPtr<OSSL_PARAM_BLD> bld(OSSL_PARAM_BLD_new());
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get()));
    Confere(OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv.get()));
    TPtr<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(bld.get()));
    TPtr<EVP_PKEY_CTX> pctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!params || !pctx)
        throw Exception(QStringLiteral("falha ao montar a chave"));
    Confere(EVP_PKEY_fromdata_init(pctx.get()));
    EVP_PKEY* chave = nullptr;
    Confere(EVP_PKEY_fromdata(pctx.get(), &chave, EVP_PKEY_KEYPAIR, params.get()));
    TPtr<EVP_PKEY> dono(chave);
    TPtr<BIO> bio(BIO_new(BIO_s_mem()));
    Confere(PEM_write_bio_PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr));
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    // dados points into memory owned by bio, so the bytes are copied before bio is freed on
    // return.
    return QByteArray(dados, int(tamanho));
}

QString UltimaLinha(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // split gives at least one element even for an empty file, so last() is valid. "a\nb\n" gives
    // "a", "b" and an empty piece that is dropped, leaving "b"; trimming also removes the CR of a
    // CR LF ending.
    QList<QByteArray> linhas = f.readAll().split('\n');
    // A line break at the end closes the last line; it opens none.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return QString::fromLatin1(linhas.last()).trimmed();
}

}  // namespace

// Assina with a signer holding the program's key; a failure is logged and raised
// naming FileName.
void TEAD_Class::ComChave(const QString& FileName, const std::function<void(TZIVoEAD&)>& Assina)
{
    try {
        const TIniFile ini(PastaPrograma() + QStringLiteral("Conexao.ini"));
        TZIVoEAD ead;
        // One part alone is not enough: if either is blank, the PEM file named in the ini is used
        // instead.
        if (!ChaveParte1.trimmed().isEmpty() && !ChaveParte2.trimmed().isEmpty()) {
            const QString expoente = ini.ReadString(QStringLiteral("EAD"), QStringLiteral("ExpoentePublico"), QStringLiteral("10001"));
            const QByteArray pem = ChavePem(ChaveParte1, expoente, ChaveParte2);
            // Captures the PEM by value, so the callback does not depend on the local pem, which
            // ends with this block before Assina runs.
            ead.OnGetChavePrivada = [pem](QByteArray& Chave) { Chave = pem; };
        } else {
            ead.SetArquivoChavePrivada(ini.ReadString(QStringLiteral("EAD"), QStringLiteral("ArquivoChavePrivada"), QString()));
        }
        Assina(ead);
    } catch (const Exception& e) {
        qCWarning(lcEAD) << FileName << e.Message();
        throw Exception(QStringLiteral("Houve um erro ao tentar gerar a assinatura digital no arquivo.\nArquivo : ") + FileName);
    }
}

bool TEAD_Class::SingEAD(const QString& FileName)
{
    ComChave(FileName, [&FileName](TZIVoEAD& Ead) { Ead.AssinarArquivoComEAD(FileName, false); });
    return true;
}

void TEAD_Class::AssinaEmFormacao(const QString& Parcial, const QString& FileName)
{
    // Parcial is what gets signed, while an error names FileName, the name the file will finally
    // have.
    ComChave(FileName, [&Parcial](TZIVoEAD& Ead) { Ead.AcrescentaEAD(Parcial); });
}

void TEAD_Class::CarregaPartesChave(const QString& Pasta)
{
    ChaveParte1.clear();
    ChaveParte2.clear();
    // Accepts the folder with or without its closing slash.
    const QString pasta = Pasta.endsWith(u'/') ? Pasta : Pasta + u'/';
    ChaveParte1 = UltimaLinha(pasta + QStringLiteral("Apublica.txt"));
    ChaveParte2 = UltimaLinha(pasta + QStringLiteral("Bprivada.txt"));
}

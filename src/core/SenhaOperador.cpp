/*
 * Makes and checks the text under which a password is stored. GeraHash draws a salt, runs Deriva
 * and joins four parts with "$"; Confere splits them, runs Deriva again with the stored salt and
 * count, and compares the digests.
 */
#include "SenhaOperador.h"

#include "Exception.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace SenhaOperador {
namespace {

const QString kPrefixo = QStringLiteral("pbkdf2_sha256");
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoDigest = 32;
// Beyond this a stored text is not one of ours (and would stall the login).
constexpr int kIteracoesMaximas = 10000000;

bool Deriva(const QString& Senha, const QByteArray& Sal, int Iteracoes, QByteArray& Digest)
{
    const QByteArray senha = Senha.toUtf8();
    Digest.resize(kTamanhoDigest);
    return PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(Sal.constData()),
                             int(Sal.size()), Iteracoes, EVP_sha256(), int(Digest.size()),
                             reinterpret_cast<unsigned char*>(Digest.data())) == 1;
}

bool Base64Estrito(const QString& Texto, QByteArray& Bytes)
{
    // Decoding stops at the first invalid character instead of skipping it, so a damaged text is
    // refused.
    const auto r = QByteArray::fromBase64Encoding(Texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty())
        return false;
    Bytes = *r;
    return true;
}

}  // namespace

QString GeraHash(const QString& Senha)
{
    QByteArray sal(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size())) != 1)
        throw Exception(QStringLiteral("Não foi possível gerar o sal da senha"));
    QByteArray digest;
    if (!Deriva(Senha, sal, IteracoesPadrao, digest))
        throw Exception(QStringLiteral("Não foi possível calcular o hash da senha"));
    return QStringList{kPrefixo, QString::number(IteracoesPadrao), QString::fromLatin1(sal.toBase64()),
                       QString::fromLatin1(digest.toBase64())}
        .join(u'$');
}

bool Confere(const QString& Senha, const QString& Hash)
{
    const QStringList partes = Hash.split(u'$');
    // The Base64 alphabet has no "$", so a text from GeraHash always splits into exactly four
    // parts.
    if (partes.size() != 4 || partes[0] != kPrefixo)
        return false;
    bool ok = false;
    // The count comes from the stored text, so older digests still match after IteracoesPadrao
    // changes.
    const int iteracoes = partes[1].toInt(&ok);
    if (!ok || iteracoes < 1 || iteracoes > kIteracoesMaximas)
        return false;
    QByteArray sal, guardado, calculado;
    // The length test is needed because the comparison below reads kTamanhoDigest bytes from both
    // buffers.
    if (!Base64Estrito(partes[2], sal) || !Base64Estrito(partes[3], guardado) || guardado.size() != kTamanhoDigest)
        return false;
    if (!Deriva(Senha, sal, iteracoes, calculado))
        return false;
    return CRYPTO_memcmp(calculado.constData(), guardado.constData(), size_t(kTamanhoDigest)) == 0;
}

}  // namespace SenhaOperador

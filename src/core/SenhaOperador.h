#pragma once

#include <QString>

// The form in which ECF_OPERADOR.SENHA keeps an operator's password: never the
// password itself, but a salted PBKDF2-HMAC-SHA256 digest in one text,
//
//     pbkdf2_sha256$<iterations>$<salt>$<digest>
//
// the salt 16 random bytes and the digest 32 bytes, both in standard Base64 with
// padding; the password enters as UTF-8. Every writer of SENHA stores what
// GeraHash answers; the login check compares with Confere.
namespace SenhaOperador {

// Iterations of a new digest (the stored text carries its own count).
inline constexpr int IteracoesPadrao = 600000;

// A new digest of Senha with a fresh random salt: two calls give different texts.
// Raises Exception when the random source or the digest fails.
QString GeraHash(const QString& Senha);

// True when Hash (a text of GeraHash) is the digest of Senha. The digests are
// compared in constant time. False for a text of any other form (a clear-text
// password included) and on any failure.
bool Confere(const QString& Senha, const QString& Hash);

}  // namespace SenhaOperador

#pragma once

#include "Ambiente.h"
#include "EAD.h"

#include <QDir>
#include <gtest/gtest.h>

// A signing key made at test time in the folder Pasta (chave.pem and its public half
// pub.pem), put into the legal-file signer for the life of the object.
class TChaveEADArquivo {
public:
    explicit TChaveEADArquivo(const QString& APasta) : Pasta(APasta)
    {
        QDir().mkpath(Pasta);
        TesteAmbiente::Sh(Pasta, "test -f chave.pem || (openssl genrsa -out chave.pem 1024 2>/dev/null && "
                                 "openssl rsa -in chave.pem -pubout -out pub.pem 2>/dev/null)");
        TEAD_Class::ChaveParte1 = TesteAmbiente::Sh(Pasta, "openssl rsa -in chave.pem -noout -modulus | cut -d= -f2").trimmed();
        TEAD_Class::ChaveParte2 = TesteAmbiente::Sh(Pasta, "openssl rsa -in chave.pem -text -noout | "
                                                           "awk '/privateExponent/{f=1;next}/prime1/{f=0}f' | tr -d ' :\\n'");
    }
    ~TChaveEADArquivo()
    {
        TEAD_Class::ChaveParte1.clear();
        TEAD_Class::ChaveParte2.clear();
    }
    TChaveEADArquivo(const TChaveEADArquivo&) = delete;
    TChaveEADArquivo& operator=(const TChaveEADArquivo&) = delete;

    // The body of a signed file (every line before "EAD"); fails the test when the EAD
    // line does not verify against pub.pem.
    QByteArray CorpoVerificado(const QByteArray& Arquivo) const
    {
        const int ead = Arquivo.lastIndexOf("\r\nEAD");
        if (ead <= 0) {
            ADD_FAILURE() << "sem linha EAD";
            return {};
        }
        const QByteArray corpo = Arquivo.left(ead + 2);
        TesteAmbiente::EscreveArquivo(Pasta + "/corpo", corpo);
        TesteAmbiente::EscreveArquivo(Pasta + "/sig.bin", QByteArray::fromHex(Arquivo.mid(ead + 5).trimmed()));
        EXPECT_EQ(TesteAmbiente::Sh(Pasta, "openssl dgst -md5 -verify pub.pem -signature sig.bin corpo"), "Verified OK\n");
        return corpo;
    }

    const QString Pasta;
};

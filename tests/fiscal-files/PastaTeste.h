#pragma once

// Shared by the tests of the text writers: a fresh folder per test under the run's
// temporary folder, file bytes, and shell commands as oracles.

#include "Ambiente.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh folder of the test.
class PastaTeste : public ::testing::Test {
protected:
    QTemporaryDir Pasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/txt-XXXXXX")};

    QString Caminho(const QString& Nome) const { return Pasta.path() + u'/' + Nome; }

    static QByteArray Le(const QString& Arquivo)
    {
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    static void Grava(const QString& Arquivo, const QByteArray& Bytes)
    {
        QFile f(Arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Arquivo.toStdString();
        ASSERT_EQ(f.write(Bytes), Bytes.size());
    }

    // The standard output of a shell command run in the folder; a failure fails the test.
    QByteArray Sh(const QString& Comando) const { return TesteAmbiente::Sh(Pasta.path(), Comando); }
};

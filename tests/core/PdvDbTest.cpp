// pdv-db, the tool that makes the embedded databases: what it leaves alone.
#include "Ambiente.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

// A folder at the database's path is refused (it is no database to keep); an existing
// file is left as it is.
TEST(PdvDb, PastaRecusadaEArquivoExistenteMantido)
{
    const QString pasta = TesteAmbiente::PastaNova("pdvdb");
    QDir().mkpath(pasta + "PDV.FDB");
    TesteAmbiente::EscreveArquivo(pasta + "BALCAO.FDB", "não é um banco");
    struct Caso {
        const char* Nome;
        QString Arquivo;
        int Saida;
        QString Texto;
    } casos[] = {
        {"pasta", pasta + "PDV.FDB", 1, " é uma pasta, não um arquivo de banco de dados"},
        {"arquivo existente", pasta + "BALCAO.FDB", 0, " já existe; nada a fazer"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(PDV_DB_EXECUTAVEL, {"local", c.Arquivo, "--carga"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.Saida);
        EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(c.Texto));
    }
    EXPECT_TRUE(QFileInfo(pasta + "PDV.FDB").isDir());
    EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + "BALCAO.FDB"), "não é um banco");
    TesteAmbiente::Apaga(pasta);
}

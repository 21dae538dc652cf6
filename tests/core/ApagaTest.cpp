// The tests' one way of deleting: only below the run's temporary root.
#include "Ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Paths the helper refuses: nothing is deleted and the running test fails, naming why.
TEST(Apaga, RecusaForaDaRaizTemporaria)
{
    const QString raiz = TesteAmbiente::RaizTemporaria();
    ASSERT_FALSE(raiz.isEmpty());
    const QString pasta = TesteAmbiente::PastaNova("apaga-recusa");
    // A link below the root to a folder outside it (the executable's).
    const QString fora = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QFile::link(fora, pasta + "fora"));
    const QString executavel = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const struct {
        QString Caminho;
        const char* Motivo;
    } casos[] = {
        {"", "empty path"},
        {"   ", "empty path"},
        {".", "relative path"},
        {"apaga-recusa", "relative path"},
        {"/", "outside the temporary root"},
        {raiz, "outside the temporary root"},
        {raiz + "/", "outside the temporary root"},
        {raiz + "/../" + QFileInfo(raiz).fileName(), "outside the temporary root"},
        {pasta + "../../..", "outside the temporary root"},
        {fora, "outside the temporary root"},
        {pasta + "fora/" + executavel, "outside the temporary root"},  // through the link
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caminho.toStdString());
        bool r = true;
        EXPECT_NONFATAL_FAILURE(r = TesteAmbiente::Apaga(c.Caminho), c.Motivo);
        EXPECT_FALSE(r);
    }
    EXPECT_TRUE(QFileInfo::exists(raiz));
    EXPECT_TRUE(QFileInfo::exists(QCoreApplication::applicationFilePath()));
    // The link itself goes; what it points to stays.
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta + "fora"));
    EXPECT_FALSE(QFileInfo(pasta + "fora").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta));
}

// Below the root: a folder goes with everything in it (links in it removed, not
// followed), a file goes, and a path that is not there is left as it is.
TEST(Apaga, ApagaAbaixoDaRaiz)
{
    const QString pasta = TesteAmbiente::PastaNova("apaga-dentro");
    TesteAmbiente::EscreveArquivo(pasta + "a/b/c.txt", "x");
    TesteAmbiente::EscreveArquivo(pasta + "d.txt", "y");
    const QString alvoDoLink = TesteAmbiente::PastaNova("apaga-alvo");
    TesteAmbiente::EscreveArquivo(alvoDoLink + "fica.txt", "z");
    ASSERT_TRUE(QFile::link(alvoDoLink, pasta + "a/link"));

    EXPECT_TRUE(TesteAmbiente::Apaga(pasta + "d.txt"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "d.txt"));
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta + "nada/ali.txt"));
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta + "a/../a"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "a"));
    EXPECT_TRUE(QFileInfo::exists(alvoDoLink + "fica.txt"));
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta));
    EXPECT_TRUE(TesteAmbiente::Apaga(alvoDoLink));
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

// A test executable whose temporary root is missing (a TMPDIR that is not there or is
// a file, or the root inherited from the run that started it gone) stops before any
// test, naming what is missing, and makes no folder: with no root, nothing it made
// could be deleted.
TEST(Apaga, SemRaizTemporariaNenhumTesteRoda)
{
    const QString pasta = TesteAmbiente::PastaNova("apaga-sem-raiz");
    TesteAmbiente::EscreveArquivo(pasta + "arquivo", "x");
    const struct {
        const char* Variavel;
        QString Valor;
        const char* Falta;
    } casos[] = {
        {"TMPDIR", pasta + "nao-existe", "does not exist"},
        {"TMPDIR", pasta + "arquivo", "is not a folder"},
        {"PDV_TEST_RAIZ", pasta + "nao-existe", "does not exist"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Variavel) + "=" + c.Valor.toStdString());
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove("GTEST_TOTAL_SHARDS");
        ambiente.remove("GTEST_SHARD_INDEX");
        ambiente.insert("TMPDIR", pasta);
        ambiente.insert("PDV_TEST_RAIZ", TesteAmbiente::RaizTemporaria());
        ambiente.insert(c.Variavel, c.Valor);
        QProcess filho;
        filho.setProcessEnvironment(ambiente);
        filho.setWorkingDirectory(pasta);
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Apaga.ApagaAbaixoDaRaiz"});
        ASSERT_TRUE(filho.waitForFinished(120000));
        const QString saida = QString::fromLocal8Bit(filho.readAllStandardOutput());
        const QString erro = QString::fromLocal8Bit(filho.readAllStandardError());
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 2) << saida.toStdString() << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("No test run: the tests' temporary root is missing: %1=\"%2\" %3")
                                      .arg(QLatin1String(c.Variavel), c.Valor, QLatin1String(c.Falta))))
            << erro.toStdString();
        EXPECT_FALSE(saida.contains("[ RUN")) << saida.toStdString();
        EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"arquivo"});
    }
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta));
}

}  // namespace

#include "Ambiente.h"
#include "Caminhos.h"
#include "InstanciaUnica.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Starts the helper process with PastaProgramaDele as its program folder.
void Inicia(QProcess& P, const QString& PastaProgramaDele)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PDV_APP_DIR"), PastaProgramaDele);
    P.setProcessEnvironment(env);
    P.start(QStringLiteral(PDV_INSTANCIA_AUXILIAR), QStringList());
    ASSERT_TRUE(P.waitForStarted(10000));
}

QString PrimeiraLinha(QProcess& P)
{
    if (!P.canReadLine())
        P.waitForReadyRead(10000);
    return QString::fromLatin1(P.readLine()).trimmed();
}
}  // namespace

TEST(InstanciaUnica, SegundoProcessoDaMesmaPastaTerminaLogo)
{
    QProcess primeiro;
    Inicia(primeiro, PastaPrograma());
    ASSERT_EQ(PrimeiraLinha(primeiro), QStringLiteral("adquirida"));

    // A second start with the same program folder ends at once.
    QProcess segundo;
    Inicia(segundo, PastaPrograma());
    ASSERT_TRUE(segundo.waitForFinished(10000));
    EXPECT_EQ(segundo.exitCode(), 1);
    EXPECT_EQ(PrimeiraLinha(segundo), QStringLiteral("ocupada"));

    // Nor can this process take it.
    TInstanciaUnica aqui(QStringLiteral("InstanciaIniciada"));
    EXPECT_FALSE(aqui.Adquire());

    // Another program folder is another lock.
    QTemporaryDir outra;
    QProcess terceiro;
    Inicia(terceiro, outra.path());
    EXPECT_EQ(PrimeiraLinha(terceiro), QStringLiteral("adquirida"));
    terceiro.closeWriteChannel();
    EXPECT_TRUE(terceiro.waitForFinished(10000));

    // A holder that dies without releasing frees the lock.
    primeiro.kill();
    ASSERT_TRUE(primeiro.waitForFinished(10000));
    EXPECT_TRUE(aqui.Adquire());
    EXPECT_TRUE(aqui.Adquirida());
}

TEST(InstanciaUnica, NoMesmoProcessoUmaVezSo)
{
    TInstanciaUnica a(QStringLiteral("TesteUnico")), b(QStringLiteral("TesteUnico"));
    EXPECT_EQ(a.Caminho(), b.Caminho());
    EXPECT_TRUE(a.Adquire());
    EXPECT_TRUE(a.Adquire());
    EXPECT_FALSE(b.Adquire());
    a.Libera();
    EXPECT_FALSE(a.Adquirida());
    EXPECT_TRUE(b.Adquire());
}

// Without a runtime folder the lock goes to a folder of the user alone (0700), not to a
// shared name; a folder of that name that others may write is not used.
TEST(InstanciaUnica, SemPastaDeExecucaoUsaPastaPrivada)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString privada = QStringLiteral("%1/pdv-%2").arg(QDir::tempPath()).arg(uint(getuid()));
    TesteAmbiente::Apaga(privada);
    {
        TInstanciaUnica trava(QStringLiteral("TesteSemRuntime"));
        EXPECT_EQ(QFileInfo(trava.Caminho()).absolutePath(), privada);
        ASSERT_TRUE(trava.Adquire());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(privada).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    TesteAmbiente::Apaga(privada);
    // Made open to others first: refused, the lock goes elsewhere.
    ASSERT_EQ(::mkdir(QFile::encodeName(privada).constData(), 0777), 0);
    ::chmod(QFile::encodeName(privada).constData(), 0777);
    {
        TInstanciaUnica trava(QStringLiteral("TesteSemRuntime"));
        EXPECT_NE(QFileInfo(trava.Caminho()).absolutePath(), privada);
        EXPECT_NE(QFileInfo(trava.Caminho()).absolutePath(), QDir::tempPath());
    }
    TesteAmbiente::Apaga(privada);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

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

// The lock is the program folder's, whatever the session: a copy started with another
// runtime and temporary folder (another login, su, a service) finds it held.
TEST(InstanciaUnica, OutraSessaoNaMesmaPastaERecusada)
{
    TInstanciaUnica aqui(QStringLiteral("InstanciaIniciada"));
    EXPECT_TRUE(QFileInfo(aqui.Caminho()).absoluteDir() == QDir(PastaPrograma())) << qUtf8Printable(aqui.Caminho());
    ASSERT_TRUE(aqui.Adquire());
    QTemporaryDir runtime, temporaria;
    QProcess outra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PDV_APP_DIR"), PastaPrograma());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TMPDIR"), temporaria.path());
    outra.setProcessEnvironment(env);
    outra.start(QStringLiteral(PDV_INSTANCIA_AUXILIAR), QStringList());
    ASSERT_TRUE(outra.waitForFinished(10000));
    EXPECT_EQ(outra.exitCode(), 1);
    EXPECT_EQ(PrimeiraLinha(outra), QStringLiteral("ocupada"));
    EXPECT_TRUE(aqui.Erro().isEmpty());
}

// A lock file that cannot be opened is no other copy: the cause is told apart.
TEST(InstanciaUnica, TravaQueNaoAbreDizPorque)
{
    TInstanciaUnica trava(QStringLiteral("TesteSemTrava"));
    ASSERT_TRUE(QDir().mkpath(trava.Caminho()));
    EXPECT_FALSE(trava.Adquire());
    EXPECT_TRUE(trava.Erro().contains(trava.Caminho())) << qUtf8Printable(trava.Erro());
    TesteAmbiente::Apaga(trava.Caminho());
    EXPECT_TRUE(trava.Adquire());
    EXPECT_TRUE(trava.Erro().isEmpty());
}

// Ctrl+C (SIGINT to the whole process group, as a terminal sends it) or SIGTERM in the
// middle of the crash cases, with this executable started from a folder of the user's:
// whatever the cases do after the signal (the database client refuses new attachments,
// a case's SetUp fails), the folder it was started from is left as it was.
#include "Ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// The folder's files, each as "name:bytes" (hidden ones and subfolders included).
QStringList Conteudo(const QString& Pasta)
{
    QStringList r;
    QDir raiz(Pasta);
    const auto filtros = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    std::function<void(const QString&)> percorre = [&](const QString& Sub) {
        for (const QFileInfo& f : QDir(Pasta + Sub).entryInfoList(filtros, QDir::Name)) {
            if (f.isDir() && !f.isSymLink())
                percorre(Sub + f.fileName() + u'/');
            else
                r << Sub + f.fileName() + u':' + QString::fromLatin1(TesteAmbiente::LeArquivo(f.filePath()));
        }
        if (!Sub.isEmpty())
            r << Sub;
    };
    percorre(QString());
    return r;
}

TEST(Interrupcao, SinalNoMeioDosCasosDeixaAPastaDeOrigem)
{
    for (const int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sinal == SIGINT ? "SIGINT" : "SIGTERM");
        const QString base = TesteAmbiente::PastaNova(QStringLiteral("interrupcao-%1").arg(sinal));
        // The user's folder: a repository's files and one of the user's own.
        const QString usuario = base + "usuario/";
        TesteAmbiente::EscreveArquivo(usuario + ".git/HEAD", "ref: refs/heads/main\n");
        TesteAmbiente::EscreveArquivo(usuario + "notas.txt", "do usuario\n");
        const QStringList antes = Conteudo(usuario);
        QDir().mkpath(base + "tmp");

        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        env.insert("TMPDIR", base + "tmp");
        env.insert("FIREBIRD_LOCK", base + "lock");
        env.insert("PDV_QUEDA_PONTOS", "1");
        filho.setProcessEnvironment(env);
        filho.setWorkingDirectory(usuario);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        // A process group of its own, so the signal reaches it and what it started, as
        // from a terminal, and nothing it left running outlives the test.
        filho.setChildProcessModifier([] { ::setpgid(0, 0); });
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Firebird/Queda.*"});
        ASSERT_TRUE(filho.waitForStarted(10000));
        const pid_t grupo = pid_t(filho.processId());

        // The signal once a case is running (its folders made, its crash child started).
        QByteArray saida;
        QElapsedTimer espera;
        espera.start();
        while (!saida.contains("[ RUN      ] Firebird/Queda") && espera.elapsed() < 300000 &&
               filho.state() != QProcess::NotRunning) {
            filho.waitForReadyRead(100);
            saida += filho.readAll();
        }
        ASSERT_TRUE(saida.contains("[ RUN      ] Firebird/Queda")) << saida.toStdString();
        for (int i = 0; i < 50 && filho.state() != QProcess::NotRunning; ++i) {
            filho.waitForReadyRead(20);
            saida += filho.readAll();
        }
        ::kill(-grupo, sinal);
        // What the run does after the signal is its own affair (it may go on through
        // the remaining cases); the folder is looked at once it ended, or was ended.
        filho.waitForFinished(180000);
        ::kill(-grupo, SIGKILL);  // anything of the group still running
        filho.waitForFinished(10000);
        saida += filho.readAll();
        QThread::msleep(50);

        EXPECT_TRUE(QFileInfo::exists(usuario)) << saida.right(4000).toStdString();
        EXPECT_EQ(Conteudo(usuario), antes) << saida.right(4000).toStdString();
        EXPECT_FALSE(saida.contains("QDir::rmdir: Empty or null file name")) << saida.right(4000).toStdString();
        TesteAmbiente::Apaga(base);
    }
}

}  // namespace

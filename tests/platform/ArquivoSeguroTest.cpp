#include "ArquivoSeguro.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "Exception.h"
#include "ImpressaoQt.h"
#include "LogCapturado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
using TesteAmbiente::EscreveArquivo;
using TesteAmbiente::LeArquivo;

// A line that a stop cut off is dropped before the next one, whatever its length;
// whole lines stay as they were.
TEST(ArquivoSeguro, AcrescentaLinhaInteiraDescartandoLinhaCortada)
{
    const QByteArray longa(10000, 'x');  // a cut tail longer than one read block
    struct Caso {
        const char* Nome;
        bool Existe;
        QByteArray Antes, Depois;
    };
    const Caso casos[] = {
        {"sem arquivo", false, "", "C|\r\n"},
        {"vazio", true, "", "C|\r\n"},
        {"linhas inteiras", true, "A|1|\r\nB|2|\r\n", "A|1|\r\nB|2|\r\nC|\r\n"},
        {"ultima cortada", true, "A|1|\r\nB|2", "A|1|\r\nC|\r\n"},
        {"cortada no CR", true, "A|1|\r\nB|2|\r", "A|1|\r\nC|\r\n"},
        {"so linha cortada", true, "B|2", "C|\r\n"},
        {"cortada longa", true, "A|\r\n" + longa, "A|\r\nC|\r\n"},
        {"longa sem fim de linha", true, longa, "C|\r\n"},
        {"linha longa inteira", true, longa + "\r\n", longa + "\r\nC|\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString arquivo = PastaPrograma() + QStringLiteral("linhas.txt");
        QFile::remove(arquivo);
        if (c.Existe)
            EscreveArquivo(arquivo, c.Antes);
        AcrescentaArquivo(arquivo, "C|\r\n");
        EXPECT_EQ(LeArquivo(arquivo), c.Depois);
    }
}

TEST(ArquivoSeguro, AcrescentaFalhaSemPastaENaoCriaNada)
{
    const QString arquivo = PastaPrograma() + QStringLiteral("nao-existe/linhas.txt");
    EXPECT_THROW(AcrescentaArquivo(arquivo, "C|\r\n"), Exception);
    EXPECT_FALSE(QFile::exists(arquivo));
}

// Threads appending at once never interleave parts of their lines nor drop one.
TEST(ArquivoSeguro, AcrescentaDeVariasThreadsMantemCadaLinha)
{
    const QString arquivo = PastaPrograma() + QStringLiteral("threads.txt");
    constexpr int Threads = 4, Linhas = 50;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(QThread::create([&arquivo, t] {
            for (int i = 0; i < Linhas; ++i)
                AcrescentaArquivo(arquivo, QByteArray::number(t) + '|' + QByteArray(300, char('a' + t)) + "|\r\n");
        }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    const QList<QByteArray> linhas = LeArquivo(arquivo).split('\n');
    ASSERT_EQ(linhas.size(), Threads * Linhas + 1);
    EXPECT_TRUE(linhas.last().isEmpty());
    int porThread[Threads] = {};
    for (int i = 0; i < Threads * Linhas; ++i) {
        const QByteArray& l = linhas[i];
        ASSERT_EQ(l.size(), 304) << l.left(20).constData();
        const int t = l[0] - '0';
        ASSERT_TRUE(t >= 0 && t < Threads);
        EXPECT_EQ(l.mid(2, 300), QByteArray(300, char('a' + t)));
        ++porThread[t];
    }
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(porThread[t], Linhas);
}
// A folder is made with the missing ones above it; one that cannot be made is named with
// the system's reason, not left for a later step to call a missing file.
TEST(ArquivoSeguro, CriaPastaDizPorQueNaoCriou)
{
    const QString base = TesteAmbiente::PastaNova("cria-pasta");
    CriaPasta(base + "a/b/c");
    EXPECT_TRUE(QFileInfo(base + "a/b/c").isDir());
    CriaPasta(base + "a/b/c");  // already there

    EscreveArquivo(base + "arquivo", "x");
    ASSERT_TRUE(QFile::link(base + "nada", base + "link"));
    const QString naoEPasta = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const struct {
        const char* Nome;
        QString Pasta;
        QString Motivo;
    } casos[] = {
        {"arquivo no caminho", base + "arquivo/sub", "Não foi possível criar a pasta " + base + "arquivo: " + naoEPasta},
        {"arquivo no lugar", base + "arquivo", "Não foi possível criar a pasta " + base + "arquivo: " + naoEPasta},
        {"link para nada", base + "link/sub", "Não foi possível criar a pasta " + base + "link: " + naoEPasta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        try {
            CriaPasta(c.Pasta);
            ADD_FAILURE() << "criou";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Motivo);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(base + "nada"));
    TesteAmbiente::Apaga(base);
}

// A note the program reads is used only when it is a plain file it may read; anything
// else under its name is said in the log, once for the same thing, and left where it is.
TEST(ArquivoSeguro, NotaQueNaoSeUsaVaiAoLog)
{
    const QString base = TesteAmbiente::PastaNova("notas");
    EscreveArquivo(base + "arquivo.txt", "1;2\r\n");
    EscreveArquivo(base + "fechado.txt", "1;2\r\n");
    QFile(base + "fechado.txt").setPermissions(QFileDevice::WriteOwner);
    QDir().mkpath(base + "pasta.txt");
    ASSERT_TRUE(QFile::link(base + "nada", base + "link.txt"));
    ASSERT_TRUE(QFile::link(base + "arquivo.txt", base + "link-bom.txt"));
    const bool root = ::geteuid() == 0;  // reads whatever the mode
    const struct {
        const char* Nome;
        bool Usada;
        QString Motivo;  // empty: nothing logged
    } casos[] = {
        {"arquivo.txt", true, {}},
        {"link-bom.txt", true, {}},
        {"ausente.txt", false, {}},
        {"pasta.txt", false, "é uma pasta, não um arquivo"},
        {"link.txt", false, "é um link que não leva a nenhum arquivo"},
        {"fechado.txt", root, root ? QString() : QString::fromLocal8Bit(std::strerror(EACCES))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        const TLogCapturado log;
        EXPECT_EQ(ExisteNota(base + c.Nome), c.Usada);
        EXPECT_EQ(ExisteNota(base + c.Nome), c.Usada);
        if (!c.Motivo.isEmpty())
            EXPECT_EQ(log.Linhas(), QStringList{base + c.Nome + " não pode ser usado: " + c.Motivo + "; ignorado"});
        else
            EXPECT_EQ(log.Linhas(), QStringList());
    }
    EXPECT_TRUE(QFileInfo(base + "pasta.txt").isDir());
    QFile(base + "fechado.txt").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TesteAmbiente::Apaga(base);
}

}  // namespace

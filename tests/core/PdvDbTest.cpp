// pdv-db, the tool that makes the embedded databases: what it leaves alone and what it refuses.
#include "Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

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

namespace {
// Runs pdv-db with Argumentos (and the program folder Programa when given); its exit
// code and what it wrote.
int RodaPdvDb(const QStringList& Argumentos, QString& Saida, const QString& Programa = QString(),
              const QStringList& Antes = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");  // the system's reasons in their own words
    if (!Programa.isEmpty())
        env.insert("PDV_APP_DIR", Programa);
    p.setProcessEnvironment(env);
    if (Antes.isEmpty())
        p.start(PDV_DB_EXECUTAVEL, Argumentos);
    else
        p.start(Antes[0], Antes.mid(1) + QStringList{PDV_DB_EXECUTAVEL} + Argumentos);
    if (!p.waitForFinished(30000))
        return -1;
    Saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}
}  // namespace

// A link at the database's path is refused, also one that leads nowhere: the engine would
// create the database wherever it leads.
TEST(PdvDb, LinkRecusado)
{
    const QString pasta = TesteAmbiente::PastaNova("pdvdb-link");
    const QString fora = TesteAmbiente::PastaNova("pdvdb-fora");
    TesteAmbiente::EscreveArquivo(fora + "EXISTE.FDB", "não é um banco");
    ASSERT_TRUE(QFile::link(fora + "NOVO.FDB", pasta + "PDV.FDB"));
    ASSERT_TRUE(QFile::link(fora + "EXISTE.FDB", pasta + "BALCAO.FDB"));
    for (const QString& arquivo : {pasta + "PDV.FDB", pasta + "BALCAO.FDB"}) {
        SCOPED_TRACE(arquivo.toStdString());
        QString saida;
        EXPECT_EQ(RodaPdvDb({"local", arquivo, "--carga"}, saida), 1);
        EXPECT_TRUE(saida.contains(arquivo + " é um link")) << saida.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fora + "NOVO.FDB"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(fora + "EXISTE.FDB"), "não é um banco");
    TesteAmbiente::Apaga(pasta);
    TesteAmbiente::Apaga(fora);
}

// A program folder that cannot be written is said as it is (the folder and "Permission
// denied"), not as a missing file. Run without the right to pass over permissions, as a
// till's user runs it (as root, through setpriv without those capabilities).
TEST(PdvDb, PastaSemPermissaoDizACausa)
{
    const QString programa = TesteAmbiente::PastaNova("pdvdb-somente-leitura");
    QStringList antes;
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "como root, sem setpriv para tirar as permissões";
        antes = {"setpriv", "--inh-caps=-dac_override,-dac_read_search",
                 "--bounding-set=-dac_override,-dac_read_search"};
    }
    ASSERT_TRUE(QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QString saida;
    const int codigo = RodaPdvDb({"local", programa + "dados/PDV.FDB"}, saida, programa, antes);
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(saida.contains("Não foi possível criar a pasta " + programa + "firebird: Permission denied"))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains("No such file")) << saida.toStdString();
    EXPECT_TRUE(QDir(programa).isEmpty());
    TesteAmbiente::Apaga(programa);
}

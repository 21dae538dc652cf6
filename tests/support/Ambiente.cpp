#include "Ambiente.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace TesteAmbiente {
namespace {
QString GPasta;
std::vector<void (*)()>& Rotinas()
{
    static std::vector<void (*)()> r;
    return r;
}
}

void Inicia(const QString& PastaTemporaria) { GPasta = PastaTemporaria; }

void Encerra()
{
    for (auto it = Rotinas().rbegin(); it != Rotinas().rend(); ++it)
        (*it)();
    Rotinas().clear();
}

QString PastaTemporaria() { return GPasta; }

QString PastaNova(const QString& Nome)
{
    const QString Pasta = QDir(GPasta).filePath(Nome) + u'/';
    QDir(Pasta).removeRecursively();
    QDir().mkpath(Pasta);
    return Pasta;
}

QString PastaArtefatos()
{
    const QString p = QStringLiteral(PDV_TEST_ARTIFACT_DIR);
    QDir().mkpath(p);
    return p;
}

QByteArray LeArquivo(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void EscreveArquivo(const QString& Arquivo, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Arquivo).path());
    QFile f(Arquivo);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.flush();
    EXPECT_TRUE(ok) << "could not write " << Arquivo.toStdString();
}

void AoEncerrar(void (*Rotina)()) { Rotinas().push_back(Rotina); }

QByteArray Sh(const QString& Pasta, const QString& Comando)
{
    QProcess p;
    p.setWorkingDirectory(Pasta);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Comando});
    const bool terminou = p.waitForFinished(60000);
    EXPECT_TRUE(terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << Comando.toStdString() << "\n" << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}
}  // namespace TesteAmbiente

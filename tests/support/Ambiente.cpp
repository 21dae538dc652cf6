#include "Ambiente.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace TesteAmbiente {
namespace {
QString GPasta;
QString GRaiz;
std::vector<void (*)()>& Rotinas()
{
    static std::vector<void (*)()> r;
    return r;
}
}

QString FaltaRaiz()
{
    for (const char* variavel : {"TMPDIR", "PDV_TEST_RAIZ"}) {
        const QString valor = qEnvironmentVariable(variavel);
        if (valor.isEmpty())
            continue;
        const QFileInfo info(valor);
        if (!info.isDir())
            return QStringLiteral("%1=\"%2\" %3")
                .arg(QLatin1String(variavel), valor,
                     info.exists() ? QStringLiteral("is not a folder") : QStringLiteral("does not exist"));
    }
    return {};
}

void Inicia(const QString& PastaTemporaria)
{
    GPasta = PastaTemporaria;
    // A test executable started by a test (with a TMPDIR of its own below the root)
    // keeps the root of the run that started it.
    const QString herdada = qEnvironmentVariable("PDV_TEST_RAIZ");
    GRaiz = QFileInfo(herdada.isEmpty() ? QDir::tempPath() : herdada).canonicalFilePath();
    if (herdada.isEmpty())
        qputenv("PDV_TEST_RAIZ", QFile::encodeName(GRaiz));
}

QString RaizTemporaria() { return GRaiz; }

bool Apaga(const QString& Caminho)
{
    const auto recusa = [&](const char* Motivo) {
        ADD_FAILURE() << "refused to delete \"" << Caminho.toStdString() << "\": " << Motivo << " (temporary root \""
                      << GRaiz.toStdString() << "\")";
        return false;
    };
    if (Caminho.trimmed().isEmpty())
        return recusa("empty path");
    if (QDir::isRelativePath(Caminho))
        return recusa("relative path");
    const QString limpo = QDir::cleanPath(Caminho);
    const QFileInfo info(limpo);
    // The folder holding it, with its links resolved; the entry itself is not followed.
    const QString pai = QFileInfo(info.path()).canonicalFilePath();
    if (pai.isEmpty())
        return true;  // its folder does not exist: nothing to remove
    const QString alvo = pai + u'/' + info.fileName();
    // Besides the temporary root, the tests own three folders of the build tree: the
    // cache of template databases, the artefacts left for a person to look at, and
    // the fake makers' libraries (which write their files beside themselves).
    const auto abaixo = [&](const QString& Pasta) {
        const QString raiz = Pasta.isEmpty() ? QString() : QFileInfo(Pasta).canonicalFilePath();
        return !raiz.isEmpty() && raiz != QLatin1String("/") && alvo.startsWith(raiz + u'/');
    };
    if (info.fileName().isEmpty() ||
        !(abaixo(GRaiz) || abaixo(QStringLiteral(PDV_TEST_CACHE_DIR)) || abaixo(QStringLiteral(PDV_TEST_ARTIFACT_DIR)) ||
          abaixo(QStringLiteral(PDV_VENDORLIBS_DIR))))
        return recusa("outside the temporary root");
    const QFileInfo real(alvo);
    if (!real.exists() && !real.isSymLink())
        return true;
    if (real.isDir() && !real.isSymLink())
        return QDir(alvo).removeRecursively();
    return QFile::remove(alvo);
}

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
    Apaga(Pasta);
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

#include "Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace {
QString ComBarra(QString p)
{
    p = QDir::fromNativeSeparators(p);
    if (!p.endsWith('/'))
        p += '/';
    return p;
}
}

QString PastaPrograma()
{
    const QString env = qEnvironmentVariable("PDV_APP_DIR");
    if (!env.isEmpty())
        return ComBarra(QDir(env).absolutePath());
    QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (exe.isEmpty())
        exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return ComBarra(exe);
}

QString PastaDriveC()
{
    const QString env = qEnvironmentVariable("PDV_DRIVE_C");
    if (!env.isEmpty())
        return ComBarra(QDir(env).absolutePath());
    return PastaPrograma() + QStringLiteral("C/");
}

namespace {
// The entry of Pasta named Nome ignoring case: the exact name when it exists,
// else the first match in name order, else Nome itself. The folder is read
// afresh each time (the sale screen looks for each product's picture in a folder
// that may change between two items), with the plain directory calls: no file
// information is asked of the entries.
QString NomeExistente(const QString& Pasta, const QString& Nome)
{
    const QByteArray pasta = QFile::encodeName(Pasta);
    struct stat info;
    if (::stat((pasta + QFile::encodeName(Nome)).constData(), &info) == 0)
        return Nome;
    DIR* dir = ::opendir(pasta.constData());
    if (!dir)
        return Nome;
    QString achado;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const QString n = QFile::decodeName(e->d_name);
        if (n.compare(Nome, Qt::CaseInsensitive) == 0 && (achado.isNull() || n < achado))
            achado = n;
    }
    ::closedir(dir);
    return achado.isNull() ? Nome : achado;
}
}  // namespace

QString CaminhoLocal(const QString& Caminho)
{
    QString p = Caminho;
    p.replace(u'\\', u'/');
    QString raiz;
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter() && p[0].unicode() < 128) {
        const QChar letra = p[0].toUpper();
        raiz = PastaDriveC();
        if (letra != u'C') {
            QDir acima(raiz);
            acima.cdUp();
            raiz = ComBarra(acima.absolutePath() + u'/' + letra);
        }
        p = p.mid(2);
    } else if (p.startsWith(u'/')) {
        raiz = QStringLiteral("/");
    } else {
        raiz = PastaPrograma();
    }
    const bool barraFinal = p.endsWith(u'/') && p.size() > 1;
    // "." and ".." resolved by name; ".." stops at the root.
    QStringList nomes;
    for (const QString& n : p.split(u'/', Qt::SkipEmptyParts)) {
        if (n == QLatin1String("..")) {
            if (!nomes.isEmpty())
                nomes.removeLast();
        } else if (n != QLatin1String(".")) {
            nomes.append(n);
        }
    }
    QString r = raiz;
    bool existe = QFileInfo(raiz).isDir();
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString nome = existe ? NomeExistente(r, nomes[i]) : nomes[i];
        r += nome;
        existe = existe && QFileInfo(r).isDir();
        if (i + 1 < nomes.size() || barraFinal)
            r += u'/';
    }
    return r;
}

QString PastaTemporaria() { return ComBarra(QDir::tempPath()); }

QString TrocaExtensao(const QString& Arquivo, const QString& Extensao)
{
    const qsizetype barra = std::max(Arquivo.lastIndexOf(u'/'), Arquivo.lastIndexOf(u'\\'));
    const qsizetype ponto = Arquivo.lastIndexOf(u'.');
    return (ponto > barra ? Arquivo.left(ponto) : Arquivo) + Extensao;
}

QString ExtraiNomeArquivo(const QString& Caminho)
{
    return Caminho.mid(std::max({Caminho.lastIndexOf(u'\\'), Caminho.lastIndexOf(u'/'), Caminho.lastIndexOf(u':')}) + 1);
}

QString IncluiDelimitador(const QString& Pasta)
{
    if (Pasta.isEmpty() || Pasta.endsWith(u'/') || Pasta.endsWith(u'\\'))
        return Pasta;
    return Pasta + u'/';
}

#include "Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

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
// The entries of a folder by case-folded name (the first in name order of each), as
// they were when the folder was read, with the folder's identity and modification time
// then.
struct TLeituraPasta {
    dev_t Dispositivo = 0;
    ino_t Inode = 0;
    timespec Modificada{};
    QHash<QString, QString> Nomes;
};

bool MesmoInstante(const timespec& A, const timespec& B) { return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec; }

// The entries of folder Pasta (its stat in Info). Adding, removing or renaming an entry
// changes a folder's modification time, so a reading is kept while the time stays what
// it was; but only a reading of a folder unchanged for a second before it was read: the
// time's steps are coarse (a few ms), and an entry made in the same step after the
// reading would leave it unchanged. Each thread keeps its own readings, a few folders.
QHash<QString, QString> EntradasDaPasta(const QByteArray& Pasta, const struct stat& Info)
{
    thread_local QHash<QByteArray, TLeituraPasta> lidas;
    if (auto i = lidas.find(Pasta); i != lidas.end() && i->Dispositivo == Info.st_dev && i->Inode == Info.st_ino &&
                                    MesmoInstante(i->Modificada, Info.st_mtim))
        return i->Nomes;
    timespec agora{};
    ::clock_gettime(CLOCK_REALTIME, &agora);
    TLeituraPasta leitura{Info.st_dev, Info.st_ino, Info.st_mtim, {}};
    if (DIR* dir = ::opendir(Pasta.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            const QString n = QFile::decodeName(e->d_name);
            QString& primeiro = leitura.Nomes[n.toCaseFolded()];
            if (primeiro.isNull() || n < primeiro)
                primeiro = n;
        }
        ::closedir(dir);
    }
    lidas.remove(Pasta);
    if (Info.st_mtim.tv_sec >= agora.tv_sec - 1)
        return leitura.Nomes;
    if (lidas.size() >= 8)
        lidas.clear();
    return lidas.insert(Pasta, std::move(leitura))->Nomes;
}

// The entry of Pasta named Nome ignoring case: the exact name when it exists,
// else the first match in name order, else Nome itself. The folder's entries are
// those it has now (the sale screen looks for each product's picture in a folder that
// may change between two items): a reading is kept only while the folder is unchanged
// (EntradasDaPasta), with the plain directory calls: no file information is asked of
// the entries.
QString NomeExistente(const QString& Pasta, const QString& Nome)
{
    const QByteArray pasta = QFile::encodeName(Pasta);
    struct stat info;
    if (::stat((pasta + QFile::encodeName(Nome)).constData(), &info) == 0)
        return Nome;
    if (::stat(pasta.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Nome;
    return EntradasDaPasta(pasta, info).value(Nome.toCaseFolded(), Nome);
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

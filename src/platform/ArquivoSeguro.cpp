/*
 * Writes files by two routes meant to survive a sudden stop. GravaArquivoInteiro replaces a file
 * through QSaveFile, with ConfirmaGravacao deciding whether the temporary file is renamed in;
 * AcrescentaArquivo works in place, cutting an unfinished last line before it adds the new bytes.
 * Both sync the data before the folder entry that leads to it. ExisteNota and CriaPasta turn an
 * unusable name into a stated reason, the first in the log and the second as an exception.
 */
#include "ArquivoSeguro.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcNota, "pdv.nota")

bool Sincroniza(const QString& Caminho, int Modo)
{
    const int fd = ::open(QFile::encodeName(Caminho).constData(), Modo | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The size of the file up to its last line feed (0 when it has none).
off_t FimDaUltimaLinha(int fd, off_t Tamanho)
{
    char bloco[4096];
    // Searches backwards in blocks of 4096: a file of 10000 bytes is read from 5904, then 1808,
    // then 0, stopping at the first block that holds a line feed.
    off_t fim = Tamanho;
    while (fim > 0) {
        const off_t inicio = fim > off_t(sizeof bloco) ? fim - off_t(sizeof bloco) : 0;
        const ssize_t n = ::pread(fd, bloco, size_t(fim - inicio), inicio);
        // A short read gives -1, not 0, because 0 would make the caller empty the file.
        if (n != ssize_t(fim - inicio))
            return -1;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (bloco[i] == '\n')
                return inicio + i + 1;
        fim = inicio;
    }
    return 0;
}
}  // namespace

void AcrescentaArquivo(const QString& Arquivo, const QByteArray& Bytes)
{
    // One writer at a time in this program: the cut-off tail is judged and the line
    // written as one step.
    static QMutex trava;
    const QMutexLocker bloqueio(&trava);
    // Always throws, so the code after a call to it does not run.
    const auto falha = [&](int Erro) {
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(Arquivo, QString::fromLocal8Bit(std::strerror(Erro))));
    };
    const QByteArray nome = QFile::encodeName(Arquivo);
    // Asked before the open, because O_CREAT makes the name exist; the folder sync at the end
    // depends on it.
    const bool existia = ::access(nome.constData(), F_OK) == 0;
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        falha(errno);
    // Closes the descriptor on every way out, the exceptions thrown by falha included.
    struct Fecha {
        int fd;
        ~Fecha() { ::close(fd); }
    } fecha{fd};
    // The tail is read through a second descriptor: this one only appends.
    const int leitura = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
    if (leitura < 0)
        falha(errno);
    struct stat st {};
    // The length to keep, or -1 when it cannot be told.
    off_t antes = ::fstat(leitura, &st) == 0 ? st.st_size : -1;
    if (antes > 0) {
        char ultimo = 0;
        if (::pread(leitura, &ultimo, 1, antes - 1) != 1)
            antes = -1;
        else if (ultimo != '\n')
            antes = FimDaUltimaLinha(leitura, antes);
    }
    // Saved because close may change errno before the failure is reported.
    const int erroLeitura = errno;
    ::close(leitura);
    // With "a\nbc" on disk the size is 4 and antes is 2, so "bc" is cut and the new bytes follow
    // "a\n".
    if (antes < 0 || (antes != st.st_size && ::ftruncate(fd, antes) != 0))
        falha(antes < 0 ? erroLeitura : errno);
    qsizetype gravados = 0;
    while (gravados < Bytes.size()) {
        // write may take only part of the bytes, so each round goes on from gravados.
        const ssize_t n = ::write(fd, Bytes.constData() + gravados, size_t(Bytes.size() - gravados));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing counts as a full disk, so the loop cannot spin; errno is
            // copied before ftruncate can change it.
            const int erro = n < 0 ? errno : ENOSPC;
            (void)::ftruncate(fd, antes);
            falha(erro);
        }
        gravados += n;
    }
    if (::fsync(fd) != 0)
        falha(errno);
    if (!existia && !SincronizaPasta(Arquivo))
        falha(errno);
}

bool ExisteNota(const QString& Arquivo)
{
    const QFileInfo f(Arquivo);
    QString motivo;
    // exists() follows links and is false for a dangling one, so this case must come before the
    // plain "no such name".
    if (f.isSymLink() && !f.exists())
        motivo = QStringLiteral("é um link que não leva a nenhum arquivo");
    else if (!f.exists())
        return false;
    else if (f.isDir())
        motivo = QStringLiteral("é uma pasta, não um arquivo");
    else if (!f.isFile())
        motivo = QStringLiteral("não é um arquivo comum");
    else if (::access(QFile::encodeName(Arquivo).constData(), R_OK) != 0)
        motivo = QString::fromLocal8Bit(std::strerror(errno));
    else
        return true;
    // Said once for the same thing under the name (the notes are looked at often).
    struct stat st {};
    // The inode and modification time are part of the key, so a file replaced or rewritten under
    // the same name is reported again.
    const QString chave = ::lstat(QFile::encodeName(Arquivo).constData(), &st) == 0
                              ? QStringLiteral("%1|%2|%3|%4.%5")
                                    .arg(Arquivo, motivo)
                                    .arg(quint64(st.st_ino))
                                    .arg(qint64(st.st_mtim.tv_sec))
                                    .arg(qint64(st.st_mtim.tv_nsec))
                              : Arquivo + u'|' + motivo;
    static QMutex trava;
    static QSet<QString> ditos;
    const QMutexLocker bloqueio(&trava);
    if (!ditos.contains(chave)) {
        ditos.insert(chave);
        qCWarning(lcNota).noquote() << Arquivo << "não pode ser usado:" << motivo + QStringLiteral("; ignorado");
    }
    return false;
}

void GravaArquivoInteiro(const QString& Arquivo, const QByteArray& Bytes)
{
    QSaveFile f(Arquivo);
    // The tests run left to right, so the rename is reached only once every byte was accepted; on
    // a throw the QSaveFile discards its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(Arquivo, f.errorString()));
    SincronizaPasta(Arquivo);
}

bool ConfirmaGravacao(QSaveFile& Arquivo)
{
    // commit() alone misses a failure of the buffered data's last write (it renames a
    // short file in): the buffer is flushed and checked first, and the data synced.
    if (!Arquivo.flush() || Arquivo.error() != QFileDevice::NoError || ::fsync(Arquivo.handle()) != 0) {
        // After cancelWriting, commit renames nothing and removes the temporary file.
        Arquivo.cancelWriting();
        Arquivo.commit();
        return false;
    }
    return Arquivo.commit();
}

bool SincronizaPasta(const QString& Arquivo)
{
    // O_DIRECTORY makes the open fail unless the path is a folder.
    return Sincroniza(QFileInfo(Arquivo).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool SincronizaArquivo(const QString& Arquivo) { return Sincroniza(Arquivo, O_RDONLY); }

void CriaPasta(const QString& Pasta)
{
    const QString pasta = QDir::cleanPath(QDir(Pasta).absolutePath());
    // The folders to make, from the deepest up to the first that is there.
    QStringList faltam;
    // Parents end up first, as mkdir needs: for "/a/b/c" with only "/a" there, the list is "/a/b",
    // "/a/b/c".
    for (QString p = pasta; !QFileInfo(p).isDir(); p = QFileInfo(p).path()) {
        faltam.prepend(p);
        // The root is its own parent, so without this stop the walk would never end.
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString& p : std::as_const(faltam)) {
        if (::mkdir(QFile::encodeName(p).constData(), 0777) == 0)
            continue;
        int erro = errno;
        if (erro == EEXIST) {
            if (QFileInfo(p).isDir())
                continue;  // made by another process meanwhile
            // Something other than a folder holds the name, and "File exists" would hide that from
            // the reader of the message.
            erro = ENOTDIR;
        }
        throw Exception(QStringLiteral("Não foi possível criar a pasta %1: %2").arg(p, QString::fromLocal8Bit(std::strerror(erro))));
    }
}

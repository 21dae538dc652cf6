/*
 * Opens files by descriptor and checks the descriptor, so the answer holds for the file really
 * opened even if the name is replaced meanwhile. Cria and AbreLeitura both go through Abre, which
 * raises for anything it refuses.
 */
#include "ArquivoCompartilhado.h"

#include "Exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArquivoCompartilhado {

namespace {

[[noreturn]] void Falha(const QString& Caminho, const QString& Motivo)
{
    throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(Caminho, Motivo));
}

// Opens with Flags, never through a link and only onto a regular file; the descriptor.
int Abre(const QString& Caminho, int Flags)
{
    // O_NONBLOCK: a FIFO in the name's place does not hold the open.
    const int fd = ::open(QFile::encodeName(Caminho).constData(), Flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // Kept at once, since the lstat in EhLink may change errno.
        const int erro = errno;
        // O_NOFOLLOW reports a link as ELOOP, but under O_EXCL a link gives EEXIST just as a plain
        // file does, so the name is looked at to tell them apart.
        if (erro == ELOOP || (erro == EEXIST && EhLink(Caminho)))
            Falha(Caminho, QStringLiteral("é um link, recusado"));
        Falha(Caminho, QString::fromLocal8Bit(std::strerror(erro)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Falha(Caminho, QStringLiteral("não é um arquivo comum"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool EhLink(const QString& Caminho)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

void Cria(const QString& Caminho, bool Exclusivo)
{
    const int fd = Abre(Caminho, O_WRONLY | O_CREAT | (Exclusivo ? O_EXCL : O_TRUNC));
    ::close(fd);
}

void AbreLeitura(QFile& Arquivo, const QString& Caminho)
{
    const int fd = Abre(Caminho, O_RDONLY);
    // On success Arquivo owns the descriptor and closes it; on failure it is still ours to close.
    if (!Arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Falha(Caminho, Arquivo.errorString());
    }
}

}  // namespace ArquivoCompartilhado

#include "InstanciaUnica.h"

#include "Caminhos.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanciaUnica::TInstanciaUnica(const QString& Nome)
{
    // One lock per program folder, in that folder: two sessions, users or services
    // started on the same folder meet on the same file.
    FCaminho = QDir(PastaPrograma()).absoluteFilePath(Nome + QStringLiteral(".lock"));
}

TInstanciaUnica::~TInstanciaUnica() { Libera(); }

bool TInstanciaUnica::Adquire()
{
    if (FArquivo >= 0)
        return true;
    FErro.clear();
    const QByteArray caminho = QFile::encodeName(FCaminho);
    // Readable by all, so that a copy started by another user of the folder also finds
    // it held (a lock needs no write access); never followed as a link.
    int fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        FErro = QStringLiteral("%1: %2").arg(FCaminho, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            FErro = QStringLiteral("%1: %2").arg(FCaminho, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    FArquivo = fd;
    return true;
}

void TInstanciaUnica::Libera()
{
    if (FArquivo < 0)
        return;
    ::flock(FArquivo, LOCK_UN);
    ::close(FArquivo);
    FArquivo = -1;
}

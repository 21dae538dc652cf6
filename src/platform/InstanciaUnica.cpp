#include "InstanciaUnica.h"

#include "Caminhos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanciaUnica::TInstanciaUnica(const QString& Nome)
{
    // Per user: the user's runtime folder (or the uid in the name); per program folder: its digest.
    QString pasta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (pasta.isEmpty() || !QDir(pasta).exists())
        pasta = QDir::tempPath();
    QString programa = QDir(PastaPrograma()).canonicalPath();
    if (programa.isEmpty())
        programa = QDir(PastaPrograma()).absolutePath();
    const QString resumo = QString::fromLatin1(QCryptographicHash::hash(programa.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    FCaminho = QStringLiteral("%1/pdv-%2-%3-%4.lock").arg(pasta, Nome).arg(uint(getuid())).arg(resumo);
}

TInstanciaUnica::~TInstanciaUnica() { Libera(); }

bool TInstanciaUnica::Adquire()
{
    if (FArquivo >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(FCaminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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

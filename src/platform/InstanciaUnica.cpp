#include "InstanciaUnica.h"

#include "Caminhos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder of this user alone: a real folder (not a link) owned by the user, with no
// rights for anyone else.
bool PastaSoDoUsuario(const QString& Pasta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Pasta).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

// Where the user's locks live: the user's runtime folder; without one, a folder of the
// user made (mode 0700) in the temporary folder, never a shared name another user could
// have created first; failing that, the program folder.
QString PastaDasTravas()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString privada = QStringLiteral("%1/pdv-%2").arg(QDir::tempPath()).arg(uint(getuid()));
    ::mkdir(QFile::encodeName(privada).constData(), 0700);
    if (PastaSoDoUsuario(privada))
        return privada;
    return QDir(PastaPrograma()).absolutePath();
}
}  // namespace

TInstanciaUnica::TInstanciaUnica(const QString& Nome)
{
    // Per user: the user's own folder (and the uid in the name); per program folder: its digest.
    const QString pasta = PastaDasTravas();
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

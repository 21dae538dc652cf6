#include "ArquivoSeguro.h"

#include "Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool Sincroniza(const QString& Caminho, int Modo)
{
    const int fd = ::open(QFile::encodeName(Caminho).constData(), Modo | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

void GravaArquivoInteiro(const QString& Arquivo, const QByteArray& Bytes)
{
    QSaveFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(Arquivo, f.errorString()));
    SincronizaPasta(Arquivo);
}

bool ConfirmaGravacao(QSaveFile& Arquivo)
{
    // commit() alone misses a failure of the buffered data's last write (it renames a
    // short file in): the buffer is flushed and checked first, and the data synced.
    if (!Arquivo.flush() || Arquivo.error() != QFileDevice::NoError || ::fsync(Arquivo.handle()) != 0) {
        Arquivo.cancelWriting();
        Arquivo.commit();
        return false;
    }
    return Arquivo.commit();
}

bool SincronizaPasta(const QString& Arquivo)
{
    return Sincroniza(QFileInfo(Arquivo).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool SincronizaArquivo(const QString& Arquivo) { return Sincroniza(Arquivo, O_RDONLY); }

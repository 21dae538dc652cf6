/*
 * Fills a file's mark from a single stat call, so its four values come from the same look at the
 * file.
 */
#include "MarcaArquivo.h"

#include <QFile>

#include <sys/stat.h>

bool LeMarcaArquivo(const QString& Arquivo, TMarcaArquivo& Marca)
{
    struct stat st {};
    if (Arquivo.isEmpty() || ::stat(QFile::encodeName(Arquivo).constData(), &st) != 0)
        return false;
    Marca.Tamanho = qint64(st.st_size);
    Marca.Dispositivo = quint64(st.st_dev);
    Marca.Inode = quint64(st.st_ino);
    // Widened to 64 bits first, so the product does not depend on the width of time_t.
    Marca.ModificadoNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

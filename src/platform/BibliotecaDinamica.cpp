/*
 * Turns a maker's library name into a file, opens it and hands out its exports. Carregar resolves
 * the name anew on each load, so Bibliotecas.ini is read only then; Funcao needs a successful
 * Carregar first, and Liberar ends the use of every address it gave.
 */
#include "BibliotecaDinamica.h"

#include "Caminhos.h"
#include "IniFile.h"

#include <QFile>

#include <dlfcn.h>

QString TBibliotecaDinamica::ArquivoDaBiblioteca(const QString& Pasta, const QString& Nome)
{
    const QString ini = PastaPrograma() + QStringLiteral("Bibliotecas.ini");
    QString arquivo = Nome;
    if (QFile::exists(ini))
        arquivo = TIniFile(ini).ReadString(QStringLiteral("Bibliotecas"), Nome, Nome).trimmed();
    if (arquivo.startsWith(u'/'))
        return arquivo;
    if (Pasta.trimmed().isEmpty())
        return arquivo;  // the system's search (or a path relative to the working folder)
    QString pasta = Pasta.trimmed();
    if (!pasta.endsWith(u'\\') && !pasta.endsWith(u'/'))
        pasta += u'\\';
    // "C:\PDV\DLL" with "Bemafi32.dll" becomes "C:\PDV\DLL\Bemafi32.dll" before CaminhoLocal maps
    // it below the drive folder.
    return CaminhoLocal(pasta + arquivo);
}

bool TBibliotecaDinamica::Carregar(const QString& Pasta, const QString& Nome)
{
    if (fsModulo)
        return true;
    const QByteArray arquivo = QFile::encodeName(ArquivoDaBiblioteca(Pasta, Nome));
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps
    // the exports from other libraries.
    fsModulo = dlopen(arquivo.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!fsModulo) {
        const char* e = dlerror();
        fsErro = e ? QString::fromLocal8Bit(e) : QStringLiteral("dlopen: %1").arg(QString::fromLocal8Bit(arquivo));
        return false;
    }
    fsErro.clear();
    return true;
}

void* TBibliotecaDinamica::Funcao(const char* Nome)
{
    if (!fsModulo) {
        fsErro = QStringLiteral("biblioteca não carregada");
        return nullptr;
    }
    dlerror();
    void* f = dlsym(fsModulo, Nome);
    if (!f) {
        const char* e = dlerror();
        fsErro = e ? QString::fromLocal8Bit(e) : QStringLiteral("dlsym: %1").arg(QLatin1String(Nome));
    }
    return f;
}

void TBibliotecaDinamica::Liberar()
{
    if (fsModulo) {
        dlclose(fsModulo);
        fsModulo = nullptr;
    }
}

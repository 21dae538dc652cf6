#include "Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

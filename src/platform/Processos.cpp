#include "Processos.h"

#include "Caminhos.h"

#include <QFileInfo>
#include <QProcess>

bool ExecutaPrograma(const QString& Programa, const QString& Parametros, bool Visivel)
{
    Q_UNUSED(Visivel);
    const QString local = CaminhoLocal(Programa.trimmed());
    if (Programa.trimmed().isEmpty() || !QFileInfo(local).isFile())
        return false;
    QProcess p;
    p.setProgram(local);
    p.setArguments(QProcess::splitCommand(Parametros));
    p.setWorkingDirectory(QFileInfo(local).absolutePath());
    return p.startDetached();
}

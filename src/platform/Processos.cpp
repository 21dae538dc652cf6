/*
 * Starts a program detached from this one, or hands the request to the installed executor, which
 * then replaces the path checks as well as the start.
 */
#include "Processos.h"

#include "Caminhos.h"

#include <QFileInfo>
#include <QProcess>

namespace {
TExecutorProgramas gExecutor;
}

TExecutorProgramas InstalaExecutorProgramas(TExecutorProgramas Executor)
{
    // Moving may leave gExecutor in an unspecified state, so it must be assigned next.
    TExecutorProgramas anterior = std::move(gExecutor);
    gExecutor = std::move(Executor);
    return anterior;
}

bool ExecutaPrograma(const QString& Programa, const QString& Parametros, bool Visivel)
{
    if (gExecutor)
        return gExecutor(Programa, Parametros, Visivel);
    Q_UNUSED(Visivel);
    const QString local = CaminhoLocal(Programa.trimmed());
    if (Programa.trimmed().isEmpty() || !QFileInfo(local).isFile())
        return false;
    QProcess p;
    p.setProgram(local);
    // Double quotes keep an argument with blanks together.
    p.setArguments(QProcess::splitCommand(Parametros));
    p.setWorkingDirectory(QFileInfo(local).absolutePath());
    return p.startDetached();
}

#pragma once

#include <QString>
#include <functional>

// Starts Programa (a path as the program writes it, "C:\..." mapped below the drive
// root) with the blank-separated Parametros, without waiting for it. Visivel asks for
// a normally shown window (the desktop decides). False when it could not be started.
bool ExecutaPrograma(const QString& Programa, const QString& Parametros = QString(), bool Visivel = true);

// How ExecutaPrograma starts a program; tests install their own to see what would be
// started. Installs Executor (empty: the real start) and returns the one it replaces.
using TExecutorProgramas = std::function<bool(const QString& Programa, const QString& Parametros, bool Visivel)>;
TExecutorProgramas InstalaExecutorProgramas(TExecutorProgramas Executor);

#pragma once

#include <QString>

// Starts Programa (a path as the program writes it, "C:\..." mapped below the drive
// root) with the blank-separated Parametros, without waiting for it. Visivel asks for
// a normally shown window (the desktop decides). False when it could not be started.
bool ExecutaPrograma(const QString& Programa, const QString& Parametros = QString(), bool Visivel = true);

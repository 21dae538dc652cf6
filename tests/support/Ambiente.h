#pragma once

#include <QString>

// The test run's surroundings, set up once by the shared test main.
namespace TesteAmbiente {
void Inicia(const QString& PastaTemporaria);
void Encerra();

// Fresh temporary folder of this run (removed at the end).
QString PastaTemporaria();
// Folder under the build tree where tests leave pictures and files for a person to look at.
QString PastaArtefatos();
// Registers a routine that Encerra runs (cleanup of servers' schemas and the like).
void AoEncerrar(void (*Rotina)());
}

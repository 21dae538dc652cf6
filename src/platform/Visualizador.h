#pragma once

#include <QString>

// The one way the program shows a folder or a file to the operator (the desktop's
// "open"). The program hands it to the desktop; tests install a recorder.
namespace Visualizador {

class TVisualizador {
public:
    virtual ~TVisualizador() = default;
    // Opens Caminho, a local folder or file, in the desktop's viewer for it.
    virtual void Abre(const QString& Caminho) = 0;
};

// Installs Visualizador (not owned; nullptr: the desktop's) and returns the one it replaces.
TVisualizador* InstalaVisualizador(TVisualizador* Visualizador);

// Opens Caminho (a local path) through the installed viewer.
void Abre(const QString& Caminho);

}  // namespace Visualizador

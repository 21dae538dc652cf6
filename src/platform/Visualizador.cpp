/*
 * Opens local paths through a replaceable viewer, with the desktop's in place from the start so
 * that Abre needs no null check.
 */
#include "Visualizador.h"

#include <QDesktopServices>
#include <QUrl>

namespace Visualizador {
namespace {
class TVisualizadorDesktop : public TVisualizador {
public:
    void Abre(const QString& Caminho) override { QDesktopServices::openUrl(QUrl::fromLocalFile(Caminho)); }
};

TVisualizadorDesktop GDesktop;
TVisualizador* GVisualizador = &GDesktop;
}  // namespace

TVisualizador* InstalaVisualizador(TVisualizador* Visualizador)
{
    TVisualizador* anterior = GVisualizador;
    GVisualizador = Visualizador ? Visualizador : &GDesktop;
    // The desktop's viewer is reported as nullptr, which installed again brings it back.
    return anterior == &GDesktop ? nullptr : anterior;
}

void Abre(const QString& Caminho)
{
    GVisualizador->Abre(Caminho);
}

}  // namespace Visualizador

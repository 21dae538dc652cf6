/*
 * Keeps one process-wide copy of the settings behind a mutex: Define replaces it whole, Atuais
 * hands out a copy, and Aplica pushes values into components that already exist.
 */
#include "ParametrosDFe.h"

#include "ZIVoBlocoX.h"

#include <mutex>

namespace ParametrosDFe {

namespace {
std::mutex Trava;
TParametrosDFe& Valores()
{
    static TParametrosDFe V;
    return V;
}
}  // namespace

void Define(const TParametrosDFe& Parametros)
{
    std::lock_guard G(Trava);
    Valores() = Parametros;
}

TParametrosDFe Atuais()
{
    std::lock_guard G(Trava);
    return Valores();
}

void Aplica(QObject& Objeto)
{
    QList<TZIVoDFe*> Componentes = Objeto.findChildren<TZIVoDFe*>();
    // findChildren returns descendants and not Objeto itself, so Objeto is added separately when
    // it is a component.
    if (auto* Proprio = qobject_cast<TZIVoDFe*>(&Objeto))
        Componentes.prepend(Proprio);
    const QString ArquivoCA = Atuais().ArquivoCA;
    for (TZIVoDFe* Componente : Componentes) {
        Componente->SSL().ArquivoCA = ArquivoCA;
        if (auto* BlocoX = dynamic_cast<TZIVoBlocoX*>(Componente))
            BlocoX->Configuracoes().LerParametrosLoja();
    }
}

}  // namespace ParametrosDFe

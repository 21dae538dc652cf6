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

void Aplica(TZIVoDFe& Componente)
{
    Componente.SSL().ArquivoCA = Atuais().ArquivoCA;
    if (auto* BlocoX = dynamic_cast<TZIVoBlocoX*>(&Componente))
        BlocoX->Configuracoes().LerParametrosLoja();
}

}  // namespace ParametrosDFe

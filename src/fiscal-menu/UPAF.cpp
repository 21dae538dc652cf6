#include "UPAF.h"

namespace UPAF {

QStringList Chamadas;

void BaixaFichaTecnica(int IdProduto, double Quantidade)
{
    Chamadas << QStringLiteral("BaixaFichaTecnica(%1, %2)").arg(IdProduto).arg(Quantidade);
}

void ParametrosBaixaInsumo(int IdProduto, double Quantidade)
{
    Chamadas << QStringLiteral("ParametrosBaixaInsumo(%1, %2)").arg(IdProduto).arg(Quantidade);
}

}  // namespace UPAF

#include "UPAF.h"

#include "Globais.h"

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

QString GeraArquivoMD5()
{
    Chamadas << QStringLiteral("GeraArquivoMD5()");
    return QString();
}

void AvisaReducoesZPendentes() { Chamadas << QStringLiteral("AvisaReducoesZPendentes()"); }

void AvisaEstoquePendente() { Chamadas << QStringLiteral("AvisaEstoquePendente()"); }

void GravaDadosReducaoZSintegra(int IdImpressora)
{
    Chamadas << QStringLiteral("GravaDadosReducaoZSintegra(%1)").arg(IdImpressora);
}

void GravaFlagNotaManual(const QString& Texto) { Chamadas << QStringLiteral("GravaFlagNotaManual(%1)").arg(Texto); }

void GravaDocumentoR06(const QString& Denominacao, const QString& Flag)
{
    Chamadas << QStringLiteral("GravaDocumentoR06(%1, %2) %3").arg(Denominacao, Flag, gHoraUltimoRelatorio);
}

}  // namespace UPAF

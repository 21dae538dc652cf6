/*
 * Creates the SPED Fiscal writer and sets its folder, file name and text formats, so the caller
 * receives it configured.
 */
#include "UDataModuleSped.h"

#include "Caminhos.h"
#include "sped/ZIVoSpedFiscal.h"

TZIVoSPEDFiscal* CriaZIVoSPEDFiscal(QObject* Dono)
{
    auto* sped = new TZIVoSPEDFiscal(Dono);
    sped->SetPath(PastaPrograma());
    sped->SetArquivo(QStringLiteral("SpedFiscal.txt"));
    sped->SetDelimitador(QStringLiteral("|"));
    sped->SetTrimString(true);
    sped->SetCurMascara(QStringLiteral("#0.00"));
    return sped;
}

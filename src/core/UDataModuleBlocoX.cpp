/*
 * Creates the Bloco X component and applies its fixed settings before returning it.
 */
#include "UDataModuleBlocoX.h"

#include "ZIVoBlocoX.h"

TZIVoBlocoX* CriaZIVoBlocoX(QObject* Dono)
{
    auto* BlocoX = new TZIVoBlocoX(Dono);
    // C must stay a reference: settings written to a copy would not reach BlocoX.
    TConfiguracoesBlocoX& C = BlocoX->Configuracoes();
    C.VersaoER = erv0204;
    C.Geral().SetSSLLib(libCapicomSoap);
    C.Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    C.WebServices().SetUF(QStringLiteral("SP"));
    C.WebServices().AguardarConsultaRet = 0;
    C.WebServices().QuebradeLinha = QStringLiteral("|");
    return BlocoX;
}

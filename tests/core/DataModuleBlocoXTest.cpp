/*
 * Builds a data module and reads back what its constructor gave ZIVoBlocoX1: the ER version, the
 * library choices, the alert format and the web-service values.
 */
#include "UDataModule.h"
#include "ZIVoBlocoX.h"

#include <gtest/gtest.h>

TEST(BlocoXDoModulo, ConfiguradoComoOModuloPede)
{
    // No other call comes between construction and the checks, so these are the values a caller
    // finds on a new module.
    TFDataModule m;
    TConfiguracoesBlocoX& C = m.ZIVoBlocoX1->Configuracoes();
    EXPECT_EQ(C.VersaoER, erv0204);
    EXPECT_EQ(C.Geral().SSLLib(), libCapicomSoap);
    // The token store's back-ends: the fiscal menu gives the certificate's serial number and PIN.
    EXPECT_EQ(m.ZIVoBlocoX1->SSL().SSLCryptLib(), cryCapicom);
    EXPECT_EQ(m.ZIVoBlocoX1->SSL().SSLHttpLib(), httpIndy);
    EXPECT_EQ(m.ZIVoBlocoX1->SSL().SSLXmlSignLib(), xsMsXmlCapicom);
    EXPECT_EQ(C.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    EXPECT_EQ(C.WebServices().UF(), "SP");
    EXPECT_EQ(C.WebServices().AguardarConsultaRet, 0u);
    EXPECT_EQ(C.WebServices().QuebradeLinha, "|");
}

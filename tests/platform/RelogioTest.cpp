/*
 * Checks that Agora, Hoje and Dorme go through a replaceable clock: the test clock starts every
 * test at the same instant, and sleeping on it moves its time on without waiting.
 */
#include "Relogio.h"
#include "RelogioTeste.h"

#include <QElapsedTimer>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

TEST(Relogio, TestesComecamNoInstanteFixoEDormirEhInstantaneo)
{
    EXPECT_EQ(Agora(), TRelogioTeste::Inicio());
    EXPECT_EQ(Hoje(), QDate(2024, 3, 15));
    QElapsedTimer real;
    real.start();
    Dorme(60 * 60 * 1000);
    // A negative sleep counts as none: the totals below hold just the hour.
    Dorme(-5);
    EXPECT_LT(real.elapsed(), 1000);
    EXPECT_EQ(Agora(), TRelogioTeste::Inicio().addSecs(3600));
    EXPECT_EQ(RelogioTeste().TempoDormido(), 3600 * 1000);
    RelogioTeste().Avanca(500);
    EXPECT_EQ(Agora(), TRelogioTeste::Inicio().addMSecs(3600 * 1000 + 500));
}

TEST(Relogio, CadaTesteVoltaAoInicio)
{
    // The test above moved the clock; this one starts at the fixed instant again.
    EXPECT_EQ(Agora(), TRelogioTeste::Inicio());
    EXPECT_EQ(RelogioTeste().TempoDormido(), 0);
}

TEST(Relogio, OutroRelogioInstalado)
{
    TRelogioTeste outro;
    outro.Ajusta(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    TRelogio* anterior = InstalaRelogio(&outro);
    EXPECT_EQ(anterior, &RelogioTeste());
    EXPECT_EQ(Hoje(), QDate(2030, 1, 1));
    // outro is local, so the former clock goes back before outro is destroyed.
    InstalaRelogio(anterior);
    EXPECT_EQ(Agora(), TRelogioTeste::Inicio());
}

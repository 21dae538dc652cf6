/*
 * Checks that TGerador fills the text records of the right instance when a group repeats. Two emit
 * groups, each with a nested enderEmit, are written; SetIDNivel then points back to the parent id
 * before the last two fields, and gtAjustarRegistros turns the records into the final lines that
 * are compared.
 */
#include "Gerador.h"

#include <gtest/gtest.h>

// After a nested group the parent's later fields go to the parent's record of
// the instance being written, not to an earlier instance's.
TEST(GeradorIDNivel, VoltaAoRegistroDoGrupoPai)
{
    TGerador g;
    g.LayoutArquivoTXT = QStringList{
        QStringLiteral("<C01>  C|XNOME¨|IE¨|"),
        QStringLiteral("<C01>  C02|CNPJ¨|"),
        QStringLiteral("<C05>  C05|XLGR¨|"),
    };
    for (const char* Nome : {"PRIMEIRO", "SEGUNDO"}) {
        g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
        g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 1, QString::fromLatin1(Nome));
        g.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
        g.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 1, 60, 1, QStringLiteral("RUA"));
        g.wGrupo(QStringLiteral("/enderEmit"));
        // The id is given in lower case and read back in upper case. The call follows the closing
        // of enderEmit so that IE and CNPJ find their places under C01 again.
        g.SetIDNivel(QStringLiteral("c01"));
        EXPECT_EQ(g.IDNivel(), QStringLiteral("C01"));
        // IE differs per pass, PRI then SEG, so a value put in the first instance's record would
        // show in the comparison.
        g.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1, QString::fromLatin1(Nome).left(3));
        g.wCampo(tcStr, QStringLiteral("C02"), QStringLiteral("CNPJ"), 0, 14, 1, QStringLiteral("11222333000181"));
        g.wGrupo(QStringLiteral("/emit"));
    }
    g.gtAjustarRegistros(QString());
    EXPECT_EQ(QString::fromUtf8(g.ArquivoFormatoTXT), QStringLiteral("C|PRIMEIRO|PRI|\r\n"
                                                                     "C02|11222333000181|\r\n"
                                                                     "C05|RUA|\r\n"
                                                                     "C|SEGUNDO|SEG|\r\n"
                                                                     "C02|11222333000181|\r\n"
                                                                     "C05|RUA|\r\n"));
    // Without a layout only the id changes.
    TGerador SemLayout;
    SemLayout.SetIDNivel(QStringLiteral("B01"));
    EXPECT_EQ(SemLayout.IDNivel(), QStringLiteral("B01"));
    EXPECT_TRUE(SemLayout.ArquivoFormatoTXT.isEmpty());
}

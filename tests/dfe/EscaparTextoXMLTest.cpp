/*
 * Checks that markup characters become entities, other text stays as it is, and an existing entity
 * is escaped again.
 */
#include "FormatoNFe.h"

#include <gtest/gtest.h>

TEST(EscaparTextoXML, SoOsCincoCaracteresDaMarcacao)
{
    const struct {
        const char* Texto;
        const char* Escapado;
    } Casos[] = {{"A & B", "A &amp; B"},
                 {"<b>\"x\" 'y'</b>", "&lt;b&gt;&quot;x&quot; &#39;y&#39;&lt;/b&gt;"},
                 {"&amp;", "&amp;amp;"},
                 {"  Ação\r\n", "  Ação\r\n"},
                 {"", ""}};
    for (const auto& c : Casos) {
        const QString Escapado = EscaparTextoXML(QString::fromUtf8(c.Texto));
        EXPECT_EQ(Escapado, QString::fromUtf8(c.Escapado)) << c.Texto;
        // Decoding also trims, so the case with leading blanks and a final CRLF comes back as
        // "Ação".
        EXPECT_EQ(DecodificarTextoXML(Escapado), QString::fromUtf8(c.Texto).trimmed()) << c.Texto;
    }
}

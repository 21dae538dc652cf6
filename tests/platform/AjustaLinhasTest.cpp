// AjustaLinhas: a text fitted to a printed block of columns and lines.
#include "ImpressaoQt.h"
#include "Textos.h"

#include <gtest/gtest.h>

TEST(AjustaLinhas, ColunasELinhas)
{
    struct Caso {
        const char* Texto;
        int Colunas;
        int Linhas;
        const char* Ajustado;
    };
    // The line limit counts pieces after the column split: "abcdefg" at 3 columns gives abc, def,
    // g, so a limit of 2 drops g and h. Zero lines means no limit, and empty text gains no line
    // end.
    const Caso casos[] = {
        {"a\nb", 48, 8, "a\nb\n"},
        {"abcdefg\r\nh", 3, 8, "abc\ndef\ng\nh\n"},
        {"abcdefg\r\nh", 3, 2, "abc\ndef\n"},
        {"1\n2\n3\n4", 10, 0, "1\n2\n3\n4\n"},
        {"1\n2\n3\n4\n", 10, 4, "1\n2\n3\n4\n"},
        {"", 10, 3, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        EXPECT_EQ(AjustaLinhas(QString::fromUtf8(c.Texto), c.Colunas, c.Linhas), QString::fromUtf8(c.Ajustado));
    }
}

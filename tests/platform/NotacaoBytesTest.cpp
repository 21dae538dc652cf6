#include "NotacaoBytes.h"

#include <gtest/gtest.h>

TEST(NotacaoBytes, PecasViramBytes)
{
    const struct {
        const char* Notacao;
        QByteArray Bytes;
    } casos[] = {
        {"#13", "\r"},
        {"#13,#10", "\r\n"},
        {"  #2 | STX do leitor", "\x02"},
        {"AB,#3", "AB\x03"},
        {"A,,B", "A,B"},            // an empty piece keeps its comma
        {"#300,#x,#", "#300#x#"},  // not a byte: stays text
        {"#0065", "A"},
        {"", ""},
        {"Ç", "\xC7"},             // text in the system code page
    };
    for (const auto& c : casos)
        EXPECT_EQ(NotacaoParaBytes(QString::fromUtf8(c.Notacao)), c.Bytes) << c.Notacao;
}

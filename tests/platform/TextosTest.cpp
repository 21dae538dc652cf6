/*
 * Pins down the fixed-width text helpers by exact results: padding, wrapping, spreading columns,
 * filtering characters and splitting lines. The cases lean on the edges, such as a width of zero,
 * text longer than the width, empty text and mixed line ends. The two wrappers differ in their
 * output: QuebraLinhas cuts at the width and writes "\n", while QuebraPalavras prefers blanks and
 * writes "\r\n".
 */
#include "Textos.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

TEST(Textos, AlinhaECorta)
{
    EXPECT_EQ(AlinhaEsquerda(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("abc"), 5), QStringLiteral("  abc"));
    // Of the five spare blanks two go left and three right: the odd one falls on the right.
    EXPECT_EQ(AlinhaCentro(QStringLiteral("abc"), 8), QStringLiteral("  abc   "));
    EXPECT_EQ(AlinhaCentro(QStringLiteral("abc"), 8, '*'), QStringLiteral("**abc***"));
    // Longer texts keep their first characters, whatever the alignment.
    EXPECT_EQ(AlinhaEsquerda(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(AlinhaCentro(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(AlinhaEsquerda(QStringLiteral("ação"), 6, '.'), QStringLiteral("ação.."));
    EXPECT_EQ(AlinhaEsquerda(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(ZerosEsquerda(QStringLiteral("123"), 5), QStringLiteral("00123"));
    EXPECT_EQ(ZerosEsquerda(qint64(42), 6), QStringLiteral("000042"));
    // The sign stays in front of the zeros and counts in the width: '-', three zeros and 42 make
    // six.
    EXPECT_EQ(ZerosEsquerda(qint64(-42), 6), QStringLiteral("-00042"));
    // Too narrow a width drops the last digits, so the number changes; ZerosEsquerdaMinimo keeps
    // them all, as 1000 in three places shows.
    EXPECT_EQ(ZerosEsquerda(qint64(1234567), 3), QStringLiteral("123"));
    EXPECT_EQ(ZerosEsquerdaMinimo(7, 3), QStringLiteral("007"));
    EXPECT_EQ(ZerosEsquerdaMinimo(1000, 3), QStringLiteral("1000"));
    EXPECT_EQ(ZerosEsquerdaMinimo(-5, 3), QStringLiteral("-05"));
    EXPECT_EQ(ZerosEsquerdaMinimo(0, 0), QStringLiteral("0"));
}

TEST(Textos, QuebraLinhasCortaNaLargura)
{
    // The count restarts at each line break, and the last line gains a "\n" it did not have.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abcdefgh\r\nij"), 3), QStringLiteral("abc\ndef\ngh\nij\n"));
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abc\n\nde\n"), 3), QStringLiteral("abc\n\nde\n"));
    EXPECT_EQ(QuebraLinhas(QString(), 3), QString());
    // Width 0 cuts nothing and adds no final line end, but "\r\n" still becomes "\n".
    EXPECT_EQ(QuebraLinhas(QStringLiteral("ab\r\ncd"), 0), QStringLiteral("ab\ncd"));
    // A cut right after '<' or right after "</" moves two characters on.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abc</n>de"), 4, true), QStringLiteral("abc</n\n>de\n"));
    // The first four characters end in '<', so the cut moves on to six and keeps "<n>" whole.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abc<n>de"), 4, true), QStringLiteral("abc<n>\nde\n"));
    EXPECT_EQ(QuebraLinhas(QStringLiteral("ab</n>de"), 4, true), QStringLiteral("ab</n>\nde\n"));
    // Without the last argument the cut stays at four, even inside a tag.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("ab</n>de"), 4), QStringLiteral("ab</\nn>de\n"));
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abc</n>de"), 4), QStringLiteral("abc<\n/n>d\ne\n"));
}

TEST(Textos, QuebraPalavrasNosBrancos)
{
    // The blank at the break stays at the end of the line while it fits: "Obrigado " takes nine of
    // the ten places.
    EXPECT_EQ(QuebraPalavras(QStringLiteral("Obrigado volte sempre"), 10), QStringLiteral("Obrigado \r\nvolte \r\nsempre"));
    // "ab cd" fills the five places, so the blank after it is dropped.
    EXPECT_EQ(QuebraPalavras(QStringLiteral("ab cd ef"), 5), QStringLiteral("ab cd\r\nef"));
    // A word longer than the width is cut at the width, and its tail "ij " goes on as an ordinary
    // word.
    EXPECT_EQ(QuebraPalavras(QStringLiteral("abcdefghij kl"), 4), QStringLiteral("abcd\r\nefgh\r\nij \r\nkl"));
    EXPECT_EQ(QuebraPalavras(QStringLiteral("ab    cd"), 3), QStringLiteral("ab \r\ncd"));
    EXPECT_EQ(QuebraPalavras(QStringLiteral("uma linha\nduas"), 20), QStringLiteral("uma linha\r\nduas"));
    EXPECT_EQ(QuebraPalavras(QStringLiteral("sem mudança"), 0), QStringLiteral("sem mudança"));
}

TEST(Textos, EspalhaColunas)
{
    // 9 + 5 characters in 48: 34 blanks in place of the separator.
    EXPECT_EQ(EspalhaColunas(QStringLiteral("TOTAL  R$|12,50"), 48), QStringLiteral("TOTAL  R$") + QString(34, ' ') + QStringLiteral("12,50"));
    // 11 free blanks over 3 separators: 3, 4, 4 (the remainder one each to the last ones).
    EXPECT_EQ(EspalhaColunas(QStringLiteral("a|b|c|d"), 15), QStringLiteral("a   b    c    d"));
    // With no separator the text is trimmed, then padded on the right: 11 characters and 3 blanks.
    EXPECT_EQ(EspalhaColunas(QStringLiteral("  sem colunas "), 14), QStringLiteral("sem colunas   "));
    // With no room to spare the separator still gives one blank, and the excess is cut: 8 + 1 + 7
    // = 16.
    EXPECT_EQ(EspalhaColunas(QStringLiteral("esquerda|direita que passa"), 16), QStringLiteral("esquerda direita"));
    EXPECT_EQ(EspalhaColunas(QStringLiteral("x;y"), 5, ';'), QStringLiteral("x   y"));
}

TEST(Textos, FiltrosEAcentos)
{
    EXPECT_EQ(TiraAcentos(QStringLiteral("Ação à vista: ÁÉÍÓÚ âêô ãõ ç Ç ü ñ")), QStringLiteral("Acao a vista: AEIOU aeo ao c C u n"));
    // The combining acute accent is removed on its own; characters that are not a letter plus an
    // accent stay.
    EXPECT_EQ(TiraAcentos(QStringLiteral("a\u0301gua ß ø €")), QStringLiteral("agua ß ø €"));
    // Superscript digits do not count as numbers.
    EXPECT_EQ(SoNumeros(QStringLiteral("12.345.678/0001-90 ¹²")), QStringLiteral("12345678000190"));
    EXPECT_EQ(SoLetrasNumeros(QStringLiteral("Ab-1 ç_2")), QStringLiteral("Ab12"));
    EXPECT_EQ(Trim(QStringLiteral("\t ab c \r\n")), QStringLiteral("ab c"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  ab ")), QStringLiteral("ab "));
    EXPECT_EQ(TrimRight(QStringLiteral("  ab \x01")), QStringLiteral("  ab"));
    EXPECT_EQ(Trim(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));  // only up to ' '
}

TEST(Textos, SeparaLinhas)
{
    // "\r\n", a lone "\r" and a lone "\n" each end one line. A final line end opens no further
    // line, so "\r\n" gives one empty line and empty text gives none.
    const struct {
        const char* Texto;
        QStringList Linhas;
    } Casos[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(SeparaLinhas(QString::fromLatin1(c.Texto)), c.Linhas) << c.Texto;
}

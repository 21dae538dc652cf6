// The amount in words.
#include "Exception.h"
#include "cheque/ZIVoExtenso.h"

#include <gtest/gtest.h>

namespace {

// Converts amounts to Portuguese text and compares the wording, covering number joining, currency,
// cents and limits. SetValor does the conversion and Texto returns its result, while ValorToTexto
// takes amount and format and returns the text directly. The object remembers its last amount, so
// the tests also fix when a repeated amount is converted again and what remains after a refused
// one.
TEST(Extenso, ValoresPorExtenso)
{
    // Amounts are rounded to cents, not cut: 17.999 becomes 18.00, and 0.29, whose product with
    // 100 falls just below 29 in a double, still gives 29.
    struct {
        double Valor;
        const char* Texto;
    } casos[] = {
        {1, "Um Real"},
        {2, "Dois Reais"},
        {100, "Cem Reais"},
        {101, "Cento e Um Reais"},
        {115, "Cento e Quinze Reais"},
        {21, "Vinte e Um Reais"},
        {1000, "Hum Mil Reais"},
        {1001, "Hum Mil e Um Reais"},
        {2000, "Dois Mil Reais"},
        {1000000, "Um Milhão de Reais"},
        {2000000000, "Dois Bilhões de Reais"},
        {2500000, "Dois Milhões, Quinhentos Mil Reais"},
        {1000001, "Um Milhão e Um Reais"},
        {1200.50, "Hum Mil e Duzentos Reais e Cinquenta Centavos"},
        {0.01, "Zero Reais e Um Centavo"},
        {0.29, "Zero Reais e Vinte e Nove Centavos"},
        {17.999, "Dezoito Reais"},
        {999999999999.99, "Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, Novecentos e "
                          "Noventa e Nove Mil e Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
    };
    for (const auto& c : casos) {
        // A new object for each case keeps the previous amount from affecting the result.
        TZIVoExtenso e;
        e.SetValor(c.Valor);
        EXPECT_EQ(e.Texto(), QString::fromUtf8(c.Texto)) << c.Valor;
    }
}

TEST(Extenso, ZeroEFormatos)
{
    TZIVoExtenso e;
    e.SetValor(0);  // right after creation the amount converts, 0 included
    EXPECT_EQ(e.Texto(), "Zero Reais");
    // With this off, a zero whole part is left out, so 0 itself yields an empty text.
    e.SetZeroAEsquerda(false);
    e.SetValor(0.01);
    EXPECT_EQ(e.Texto(), "Um Centavo");
    e.SetValor(0);
    EXPECT_EQ(e.Texto(), "");
    // The currency first and the cents as a fraction; no "Hum".
    EXPECT_EQ(e.ValorToTexto(1234.56, extDolar), "Reais Um Mil e Duzentos e Trinta e Quatro com 56/100");
    // With no whole part, the currency and "com" disappear as well.
    EXPECT_EQ(e.ValorToTexto(0.5, extDolar), "50/100");
}

TEST(Extenso, MesmoValorConverteUmaVez)
{
    TZIVoExtenso e;
    e.SetValor(2);
    // A new currency name alone does not trigger a conversion: 2 stays in Reais, and the name
    // first shows with 3.
    e.SetStrMoedas(QString::fromUtf8("Dólares"));
    e.SetValor(2);
    EXPECT_EQ(e.Texto(), "Dois Reais");
    e.SetValor(3);
    EXPECT_EQ(e.Texto(), QString::fromUtf8("Três Dólares"));
    // A change of format converts the next amount again, the same one too.
    e.SetFormato(extPadrao);
    // Changing the format sets the stored amount back to 0, which lets the same 3 convert again.
    EXPECT_EQ(e.Valor(), 0);
    e.SetStrMoedas("Euros");
    e.SetValor(3);
    EXPECT_EQ(e.Texto(), QString::fromUtf8("Três Euros"));
}

TEST(Extenso, ForaDoIntervaloMantemOTexto)
{
    TZIVoExtenso e;
    e.SetValor(5);
    struct {
        double Valor;
        const char* Mensagem;
    } casos[] = {{1e12, "Valor acima do permitido"}, {-1, "Valor negativo não permitido"}};
    for (const auto& c : casos) {
        try {
            e.SetValor(c.Valor);
            // Reached only when no exception was raised.
            ADD_FAILURE() << c.Valor;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(c.Mensagem));
        }
        // A refused amount must leave both the earlier amount and its text in place.
        EXPECT_EQ(e.Valor(), 5);
        EXPECT_EQ(e.Texto(), "Cinco Reais");
    }
}

}  // namespace

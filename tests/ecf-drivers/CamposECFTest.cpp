// The fixed-width numeric fields of the printer protocols.

#include "CamposECF.h"
#include "ErroTeste.h"

#include <gtest/gtest.h>

namespace {

TEST(CamposECF, NumeroNoCampo)
{
    struct Caso {
        double Valor;
        int Decimais, Largura;
        TAjusteCampo Ajuste;
        const char* Esperado;
    };
    // The decimal value counts, not its binary approximation: 0.29 * 100 is 28.999... as a double,
    // yet truncation must give 0029, and 1.005 * 100 is 100.499..., yet rounding must give 0101.
    // The sign is dropped, so -3 fills two digits as 03.
    const Caso casos[] = {
        {18.5, 2, 4, acArredonda, "1850"},   {0.29, 2, 4, acTrunca, "0029"},    {1.005, 2, 4, acArredonda, "0101"},
        {2.675, 2, 6, acTrunca, "000267"},   {99.995, 2, 5, acArredonda, "10000"}, {-3, 0, 2, acArredonda, "03"},
        {0, 3, 3, acArredonda, "000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CampoNumerico(c.Valor, c.Decimais, c.Largura, c.Ajuste), c.Esperado) << c.Valor;
}

TEST(CamposECF, ValorMaiorQueOCampoERecusado)
{
    // A 100 % discount must not become 10 % by keeping the first digits.
    EXPECT_EQ(MensagemDe([] { CampoNumerico(100, 2, 4); }),
              QString::fromUtf8("Valor excede o tamanho do campo (4 dígitos): 10000"));
    // The text overload takes the digits as they are, with no decimal scaling; seven digits in a
    // field of six are refused, not cut.
    EXPECT_EQ(MensagemDe([] { CampoNumerico(QStringLiteral("1234567"), 6); }),
              QString::fromUtf8("Valor excede o tamanho do campo (6 dígitos): 1234567"));
    EXPECT_EQ(CampoNumerico(QStringLiteral("42"), 6), "000042");
}

}  // namespace

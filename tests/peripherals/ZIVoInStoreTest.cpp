/*
 * Splits in-store EAN-13 labels by a mask and checks the prefix, code, weight, total and check
 * digit that come out. Each label takes the same path: the mask is set, an optional handler
 * supplies the unit price, and Desmembrar fills the results read back through the getters. The
 * second test keeps one object through its rows, because it has to show that results survive a
 * refused call.
 */
#include "Ambiente.h"
#include "AuxiliaresDispositivos.h"
#include "Exception.h"
#include "instore/ZIVoInStore.h"

#include <gtest/gtest.h>

namespace {

// The label of 12 digits completed with its EAN-13 check digit, computed by python-stdnum.
QString Etiqueta(const QString& Doze)
{
    const QByteArray dv = TesteAmbiente::Sh(
        TesteAmbiente::PastaTemporaria(),
        QStringLiteral("/usr/bin/python3 -c \"from stdnum import ean; print(ean.calc_check_digit('%1'))\"").arg(Doze));
    return Doze + QString::fromLatin1(dv.trimmed());
}

TEST(ZIVoInStore, DesmembraPelaMascara)
{
    // P digits count thousandths and T digits hundredths, so 01250 is a weight of 1.25 under P and
    // a total of 12.5 under T. With a unit price the other value is derived: 1.25 × 10 = 12.5, or
    // 12.5 / 5 = 2.5. Without one it stays 0.
    const struct {
        const char* Mascara;
        const char* Doze;
        double Preco;  // from OnGetPrecoUnitario; 0: none
        const char* Prefixo;
        const char* Codigo;
        double Peso, Total;
    } casos[] = {
        {"2CCCCCCPPPPPD", "212345601250", 0, "2", "123456", 1.25, 0},
        {"2CCCCCCPPPPPD", "212345601250", 10.0, "2", "123456", 1.25, 12.5},
        {"2CCCCCCTTTTTD", "212345601250", 0, "2", "123456", 0, 12.5},
        {"2CCCCCCTTTTTD", "212345601250", 5.0, "2", "123456", 2.5, 12.5},
        {"20CCCCCPPPPPD", "200004500075", 0, "20", "00045", 0.075, 0},
        {"2CCCCCCXXXXXD", "212345601250", 10.0, "2", "123456", 0, 0},  // neither weight nor total
        {"2XXXXXXPPPPPD", "212345601250", 0, "", "", 1.25, 0},          // no code
    };
    for (const auto& c : casos) {
        TZIVoInStore l;
        QString pedido;
        if (c.Preco > 0) {
            l.OnGetPrecoUnitario = [&](const QString& Codigo, double& Preco) {
                pedido = Codigo;
                EXPECT_EQ(Preco, 0);
                Preco = c.Preco;
            };
        }
        l.SetCodificacao(QString::fromLatin1(c.Mascara));
        const QString etiqueta = Etiqueta(QString::fromLatin1(c.Doze));
        l.Desmembrar(etiqueta);
        SCOPED_TRACE(c.Mascara + std::string(" ") + etiqueta.toStdString());
        EXPECT_EQ(l.Prefixo(), QString::fromLatin1(c.Prefixo));
        EXPECT_EQ(l.Codigo(), QString::fromLatin1(c.Codigo));
        EXPECT_DOUBLE_EQ(l.Peso(), c.Peso);
        EXPECT_DOUBLE_EQ(l.Total(), c.Total);
        EXPECT_EQ(l.DV(), etiqueta.right(1));
        // The handler gets the code already extracted, and is called even for the X mask, where
        // there is no weight or total to combine the price with.
        if (c.Preco > 0) {
            EXPECT_EQ(pedido, QString::fromLatin1(c.Codigo));
        }
    }
    TZIVoInStore l;
    l.SetCodificacao(QStringLiteral("2CCCCCCPPPPPD"));
    l.Desmembrar(QStringLiteral("2123456012507"));
    EXPECT_EQ(l.DV(), QStringLiteral("7"));
}

// The checks run in order before anything is cleared, so a refused label keeps the
// results of the last good one.
TEST(ZIVoInStore, EtiquetaRecusadaMantemOsResultados)
{
    TZIVoInStore l;
    l.SetCodificacao(QStringLiteral("2CCCCCCPPPPPD"));
    l.Desmembrar(QStringLiteral("2123456012507"));
    const QString boa = QStringLiteral("2123456012507");
    // In turn: a mask of 12 characters, a label of 12 digits, one of 14, a check digit of 8 where
    // 7 is due, and a letter O among the digits. The 14-digit label is reported as a check digit
    // error, not with the message the short one gets.
    const struct {
        const char* Mascara;
        QString Etiqueta;
        const char* Mensagem;
    } casos[] = {
        {"2CCCCCPPPPPD", boa, "Codificação inválida!"},
        {"2CCCCCCPPPPPD", QStringLiteral("212345601250"), "Código EAN13 inválido!"},
        {"2CCCCCCPPPPPD", QStringLiteral("21234560125070"), "Digito verificador do código EAN13 inválido!"},
        {"2CCCCCCPPPPPD", QStringLiteral("2123456012508"), "Digito verificador do código EAN13 inválido!"},
        {"2CCCCCCPPPPPD", QStringLiteral("2123456O12507"), "Digito verificador do código EAN13 inválido!"},
    };
    for (const auto& c : casos) {
        // Setting the short mask raises nothing; the refusal comes from Desmembrar.
        l.SetCodificacao(QString::fromUtf8(c.Mascara));
        EXPECT_EQ(Mensagem([&] { l.Desmembrar(c.Etiqueta); }), QString::fromUtf8(c.Mensagem)) << c.Etiqueta.toStdString();
        EXPECT_EQ(l.Codigo(), QStringLiteral("123456"));
        EXPECT_DOUBLE_EQ(l.Peso(), 1.25);
        EXPECT_EQ(l.DV(), QStringLiteral("7"));
    }
    l.ZerarDados();
    EXPECT_EQ(l.Codigo(), QString());
    EXPECT_EQ(l.DV(), QString());
    EXPECT_EQ(l.Peso(), 0);
}

}  // namespace

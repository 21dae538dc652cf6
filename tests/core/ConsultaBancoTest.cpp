// The conversions of the values a select answers.
#include "ConsultaBanco.h"
#include "Exception.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <random>

// A number column's value, as the engine's exact decimal text or a double, reads as the
// nearest double, as QString::toDouble reads it; other text is refused, none is 0.
TEST(ConsultaBanco, NumeroDoTextoExato)
{
    std::mt19937_64 gerador(1217);
    for (int i = 0; i < 50000; ++i) {
        const qint64 inteiro = qint64((gerador() >> 1) >> (gerador() % 64));
        const int casas = int(gerador() % 9);
        QString texto = QString::number(inteiro);
        if (casas > 0) {
            texto = texto.rightJustified(casas + 1, u'0');
            texto.insert(texto.size() - casas, u'.');
        }
        if (i % 2)
            texto.prepend(u'-');
        ASSERT_EQ(ConsultaBanco::Numero(texto), texto.toDouble()) << texto.toStdString();
    }
    const struct {
        QVariant Valor;
        double Numero;
    } casos[] = {
        {QStringLiteral("12.3400"), 12.34}, {QStringLiteral(" 7.5 "), 7.5}, {QStringLiteral("1e-05"), 1e-05},
        {QStringLiteral(".5"), 0.5},        {QString(), 0},                 {QVariant(), 0},
        {QVariant(2.25), 2.25},             {QVariant(7), 7},               {QStringLiteral("-0.0000"), -0.0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ConsultaBanco::Numero(c.Valor), c.Numero) << c.Valor.toString().toStdString();
    for (const char* ruim : {"1.2.3", "-", "abc", "1,5"})
        EXPECT_THROW(ConsultaBanco::Numero(QString::fromLatin1(ruim)), EConvertError) << ruim;
}

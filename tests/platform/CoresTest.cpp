/*
 * Checks how colour texts and 32-bit colour numbers become QColor values. Numbers hold red in the
 * low byte and blue in the third, while a high byte of FF selects a system colour by index, looked
 * up in the application palette. The tests share no fixture, so the one that swaps the palette
 * puts it back itself.
 */
#include "Cores.h"

#include "Exception.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(Cores, NomesENumeros)
{
    struct Caso {
        const char* Texto;
        QColor Cor;
    };
    // $00FF8000 splits into blue FF, green 80 and red 00, hence QColor(0, 128, 255).
    const Caso casos[] = {
        {"clWhite", QColor(255, 255, 255)},
        {"CLRED", QColor(255, 0, 0)},          // names in any case
        {"clNavy", QColor(0, 0, 128)},         // blue in the high byte
        {"clSkyBlue", QColor(166, 202, 240)},
        {"255", QColor(255, 0, 0)},            // $000000FF: red
        {"$00FF8000", QColor(0, 128, 255)},
        {"0x0000FF00", QColor(0, 255, 0)},
        {" 16711680 ", QColor(0, 0, 255)},
        {"clBtnFace", QColor(240, 240, 240)},  // system colours: a default desktop
        {"-16777201", QColor(240, 240, 240)},  // clBtnFace as a number
        {"$FF000005", QColor(255, 255, 255)},  // clWindow
        {"clHighlight", QColor(51, 153, 255)},
        {"clNone", QColor()},
        {"clDefault", QColor()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.Texto)), c.Cor) << c.Texto;
}

TEST(Cores, TextoQueNaoECor)
{
    // The nine-digit $1FFFFFFFF and 99999999999 do not fit in 32 bits and must throw rather than
    // wrap.
    for (const char* texto : {"", "branco", "clWhit", "$", "$1FFFFFFFF", "12a", "99999999999"})
        EXPECT_THROW(StringToColor(QString::fromLatin1(texto)), EConvertError) << texto;
}

TEST(Cores, ColorToRGBResolveCoresDoSistemaPelaPaleta)
{
    EXPECT_EQ(ColorToRGB(0x00FF8000), QColor(0, 128, 255));  // red in the low byte
    EXPECT_EQ(ColorToRGB(0), QColor(0, 0, 0));
    const QPalette anterior = QGuiApplication::palette();
    QPalette paleta = anterior;
    paleta.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    paleta.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    QGuiApplication::setPalette(paleta);
    EXPECT_EQ(ColorToRGB(-16777201), QColor(1, 2, 3));  // clBtnFace
    EXPECT_EQ(ColorToRGB(qint32(0xFF000005)), QColor(4, 5, 6));  // clWindow
    EXPECT_EQ(ColorToRGB(qint32(0xFF0000FE)), QColor(Qt::black));  // no such system colour
    // The palette belongs to the whole application, so leaving the changed one would alter the
    // system colours later tests read.
    QGuiApplication::setPalette(anterior);
    EXPECT_FALSE(ColorToRGB(0x1FFFFFFF).isValid());  // clNone
}

TEST(Cores, NomesCoresSaoOsQueStringToColorConhece)
{
    const QStringList nomes = NomesCores();
    // The count is exact, so a name added to the list must change it here too.
    EXPECT_EQ(nomes.size(), 52);
    EXPECT_EQ(nomes.first(), "clBlack");
    EXPECT_TRUE(nomes.contains("clSkyBlue"));
    for (const QString& n : nomes)
        EXPECT_NO_THROW(StringToColor(n)) << n.toStdString();
}

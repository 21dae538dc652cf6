/*
 * Turns colour names and Windows-layout numbers into QColor. StringToColor tries the name table,
 * then a prefixed hexadecimal number, then a decimal one, and each route ends in CorDoValor, which
 * tells apart no colour, a system colour and a plain BGR value. ColorToRGB starts from a number
 * and takes system colours from the application's current palette through CorDaPaleta, not from
 * the fixed desktop table in CorDoSistema. Both system tables are indexed by the low byte of the
 * value, so their rows must keep the same order.
 */
#include "Cores.h"

#include "Exception.h"
#include "Formatacao.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <utility>

namespace {

// The colour values of the names (Windows layout, system colours as $FF0000nn).
const std::array<std::pair<const char*, quint32>, 52>& Nomes()
{
    // Plain values hold blue, green, red from high byte to low: clSkyBlue 0xF0CAA6 is red A6,
    // green CA, blue F0. The row order is also the order NomesCores returns.
    static const std::array<std::pair<const char*, quint32>, 52> nomes = {{
        {"clBlack", 0x000000},          {"clMaroon", 0x000080},
        {"clGreen", 0x008000},          {"clOlive", 0x008080},
        {"clNavy", 0x800000},           {"clPurple", 0x800080},
        {"clTeal", 0x808000},           {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},     {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},          {"clMedGray", 0xA4A0A0},
        {"clActiveBorder", 0xFF00000A}, {"clActiveCaption", 0xFF000002},
        {"clAppWorkSpace", 0xFF00000C}, {"clBackground", 0xFF000001},
        {"clBtnFace", 0xFF00000F},      {"clBtnHighlight", 0xFF000014},
        {"clBtnShadow", 0xFF000010},    {"clBtnText", 0xFF000012},
        {"clCaptionText", 0xFF000009},  {"clDefault", 0x20000000},
        {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
        {"clGrayText", 0xFF000011},     {"clHighlight", 0xFF00000D},
        {"clHighlightText", 0xFF00000E}, {"clHotLight", 0xFF00001A},
        {"clInactiveBorder", 0xFF00000B}, {"clInactiveCaption", 0xFF000003},
        {"clInactiveCaptionText", 0xFF000013}, {"clInfoBk", 0xFF000018},
        {"clInfoText", 0xFF000017},     {"clMenu", 0xFF000004},
        {"clMenuBar", 0xFF00001E},      {"clMenuHighlight", 0xFF00001D},
        {"clMenuText", 0xFF000007},     {"clNone", 0x1FFFFFFF},
        {"clScrollBar", 0xFF000000},    {"cl3DDkShadow", 0xFF000015},
        {"cl3DLight", 0xFF000016},      {"clWindow", 0xFF000005},
        {"clWindowFrame", 0xFF000006},  {"clWindowText", 0xFF000008},
    }};
    return nomes;
}

// The system colours of a default Windows desktop, by index (RGB).
QColor CorDoSistema(quint32 Indice)
{
    // Unlike Nomes, these values have red in the high byte, so they must go through
    // QColor::fromRgb and not through CorDoValor, which would swap red and blue. The position is
    // the system index: clBtnFace, 0xFF00000F, reads entry 15. Entry 25 has no name in Nomes and
    // only keeps the later ones in place.
    static const quint32 cores[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    // The table covers indexes 0 to 30, but the low byte can go up to 255.
    if (Indice >= sizeof(cores) / sizeof(cores[0]))
        return QColor(Qt::black);
    return QColor::fromRgb(cores[Indice]);
}

QColor CorDoValor(quint32 Valor)
{
    // clNone and clDefault must be caught before the byte split below, which would make them white
    // (FF, FF, FF) and black (0, 0, 0).
    if (Valor == 0x1FFFFFFF || Valor == 0x20000000)
        return QColor();
    if ((Valor >> 24) == 0xFF)
        return CorDoSistema(Valor & 0xFF);
    // Red is the low byte. The high byte is dropped here, whatever it holds besides $FF.
    return QColor(int(Valor & 0xFF), int((Valor >> 8) & 0xFF), int((Valor >> 16) & 0xFF));
}

// Accepts an optional minus, then "$" or "0x", then one to eight digits. On false Valor is
// untouched, and StringToColor goes on to read the text as a decimal number.
bool LeHexadecimal(const QString& Texto, quint32& Valor)
{
    QString t = Texto.trimmed();
    bool negativo = false;
    if (t.startsWith(u'-')) {
        negativo = true;
        t.remove(0, 1);
    }
    if (t.startsWith(u'$'))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    else
        return false;
    // Eight hexadecimal digits fill 32 bits exactly, so the conversion below cannot overflow.
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    // The unsigned subtraction wraps modulo 2^32, which gives the two's complement bits of the
    // negative number: "-$FFFFF1" becomes 0xFF00000F, the value of clBtnFace.
    Valor = negativo ? 0u - v : v;
    return true;
}

}  // namespace

QColor StringToColor(const QString& Texto)
{
    // Names are compared first, without regard to case. A text with a hexadecimal prefix but bad
    // digits is refused by LeHexadecimal and so also ends up in StrToInt.
    const QString t = Texto.trimmed();
    for (const auto& [nome, valor] : Nomes())
        if (t.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return CorDoValor(valor);
    quint32 valor = 0;
    if (LeHexadecimal(t, valor))
        return CorDoValor(valor);
    // A decimal number (system colours are negative: clBtnFace is -16777201).
    return CorDoValor(quint32(StrToInt(t)));
}

namespace {

// The palette colour that plays a Windows system colour (by its index).
QColor CorDaPaleta(quint32 Indice)
{
    // Read on every call, so a palette changed while the program runs shows in the next answer.
    const QPalette paleta = QGuiApplication::palette();
    struct TPapel {
        QPalette::ColorGroup Grupo;
        QPalette::ColorRole Papel;
    };
    // The row position is the system index, so a row inserted or removed shifts the colours after
    // it. The group matters as well as the role: captions 2 and 3 share Highlight and differ only
    // in Active and Inactive.
    static const TPapel papeis[] = {
        {QPalette::Active, QPalette::Button},           // 0 scroll bar
        {QPalette::Active, QPalette::Dark},             // 1 desktop
        {QPalette::Active, QPalette::Highlight},        // 2 active caption
        {QPalette::Inactive, QPalette::Highlight},      // 3 inactive caption
        {QPalette::Active, QPalette::Window},           // 4 menu
        {QPalette::Active, QPalette::Base},             // 5 window
        {QPalette::Active, QPalette::Shadow},           // 6 window frame
        {QPalette::Active, QPalette::WindowText},       // 7 menu text
        {QPalette::Active, QPalette::Text},             // 8 window text
        {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
        {QPalette::Active, QPalette::Window},           // 10 active border
        {QPalette::Inactive, QPalette::Window},         // 11 inactive border
        {QPalette::Active, QPalette::Mid},              // 12 application work space
        {QPalette::Active, QPalette::Highlight},        // 13 highlight
        {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
        {QPalette::Active, QPalette::Button},           // 15 button face
        {QPalette::Active, QPalette::Dark},             // 16 button shadow
        {QPalette::Disabled, QPalette::Text},           // 17 grey text
        {QPalette::Active, QPalette::ButtonText},       // 18 button text
        {QPalette::Inactive, QPalette::HighlightedText},// 19 inactive caption text
        {QPalette::Active, QPalette::Light},            // 20 button highlight
        {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
        {QPalette::Active, QPalette::Midlight},         // 22 3D light
        {QPalette::Active, QPalette::ToolTipText},      // 23 info text
        {QPalette::Active, QPalette::ToolTipBase},      // 24 info background
        {QPalette::Active, QPalette::Window},           // 25 (none)
        {QPalette::Active, QPalette::Link},             // 26 hot light
        {QPalette::Active, QPalette::Highlight},        // 27 gradient active caption
        {QPalette::Inactive, QPalette::Highlight},      // 28 gradient inactive caption
        {QPalette::Active, QPalette::Highlight},        // 29 menu highlight
        {QPalette::Active, QPalette::Window},           // 30 menu bar
    };
    if (Indice >= sizeof(papeis) / sizeof(papeis[0]))
        return QColor(Qt::black);
    return paleta.color(papeis[Indice].Grupo, papeis[Indice].Papel);
}

}  // namespace

QColor ColorToRGB(qint32 Cor)
{
    // The cast keeps the bits, so -16777201 becomes 0xFF00000F and takes row 15, the button
    // colour. The shift below needs the unsigned type: on a negative signed value it would give
    // -1, which is not 0xFF.
    const quint32 valor = quint32(Cor);
    if ((valor >> 24) == 0xFF)
        return CorDaPaleta(valor & 0xFF);
    // System values have already left above, so only plain colours, clNone and clDefault get here.
    return CorDoValor(valor);
}

QStringList NomesCores()
{
    QStringList nomes;
    for (const auto& [nome, valor] : Nomes())
        nomes << QLatin1String(nome);
    return nomes;
}

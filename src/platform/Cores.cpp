#include "Cores.h"

#include "Exception.h"
#include "Formatacao.h"

#include <array>
#include <utility>

namespace {

// The colour values of the names (Windows layout, system colours as $FF0000nn).
const std::array<std::pair<const char*, quint32>, 52>& Nomes()
{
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
    static const quint32 cores[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    if (Indice >= sizeof(cores) / sizeof(cores[0]))
        return QColor(Qt::black);
    return QColor::fromRgb(cores[Indice]);
}

QColor CorDoValor(quint32 Valor)
{
    if (Valor == 0x1FFFFFFF || Valor == 0x20000000)
        return QColor();
    if ((Valor >> 24) == 0xFF)
        return CorDoSistema(Valor & 0xFF);
    return QColor(int(Valor & 0xFF), int((Valor >> 8) & 0xFF), int((Valor >> 16) & 0xFF));
}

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
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    Valor = negativo ? 0u - v : v;
    return true;
}

}  // namespace

QColor StringToColor(const QString& Texto)
{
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

/*
 * Composes ESC/POS commands and interprets the replies of compatible printers. The constructor
 * fills the table of fixed commands; the other methods build those that depend on the settings,
 * font state or image held by the owning printer object. Images and logos have two routes, chosen
 * by KeyCode2 of the logo settings: zero takes the older commands and any other value the graphics
 * commands addressed by a pair of key codes. Status and identity are read by sending queries
 * through the owner, which LerStatus activates first.
 */
#include "ZIVoEscPosEpson.h"

#include "ZIVoImage.h"

#include <QStringList>

#include <algorithm>

TZIVoEscPosEpson::TZIVoEscPosEpson(TZIVoPosPrinter* AOwner) : TZIVoPosPrinterClass(AOwner)
{
    fpModeloStr = QStringLiteral("EscPosEpson");
    TZIVoPosComandos& c = *fpCmd;
    c.Zera = Hex("1B 40");
    c.PuloDeLinha = Hex("0A");
    c.EspacoEntreLinhasPadrao = Hex("1B 32");
    c.EspacoEntreLinhas = Hex("1B 33");
    c.FonteNormal = Hex("1B 21 00");
    c.FonteA = Hex("1B 4D 00");
    c.FonteB = Hex("1B 4D 01");
    c.LigaNegrito = Hex("1B 45 01");
    c.DesligaNegrito = Hex("1B 45 00");
    c.LigaExpandido = Hex("1D 21 10");
    c.DesligaExpandido = Hex("1D 21 00");
    c.LigaAlturaDupla = Hex("1D 21 01");
    // The same bytes also end double width, since GS ! sets both sizes at once. ComandoFonte
    // avoids the clash by sending a complete mode byte.
    c.DesligaAlturaDupla = Hex("1D 21 00");
    c.LigaSublinhado = Hex("1B 2D 01");
    c.DesligaSublinhado = Hex("1B 2D 00");
    c.LigaInvertido = Hex("1D 42 01");
    c.DesligaInvertido = Hex("1D 42 00");
    c.LigaItalico = Hex("1B 34");
    c.DesligaItalico = Hex("1B 35");
    c.LigaCondensado = Hex("0F");
    c.DesligaCondensado = Hex("12");
    c.AlinhadoEsquerda = Hex("1B 61 00");
    c.AlinhadoCentro = Hex("1B 61 01");
    c.AlinhadoDireita = Hex("1B 61 02");
    c.CorteTotal = Hex("1D 56 00");
    c.CorteParcial = Hex("1D 56 01");
    c.Beep = Hex("1B 28 41 05 00 61 64 01 32 32");
    c.LigaModoPagina = Hex("1B 4C");
    c.DesligaModoPagina = Hex("1B 53");
    c.ImprimePagina = Hex("1B 0C");
    fpTagsNaoSuportadas << QStringLiteral("<msi>");
}

QByteArray TZIVoEscPosEpson::ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo)
{
    const QString tag = ATag.toLower();
    static const struct {
        const char* Tag;
        int M;
        const char* Prefixo;
    } sistemas[] = {{"<upca>", 65, ""},         {"<upce>", 66, ""},         {"<ean13>", 67, ""},
                    {"<ean8>", 68, ""},         {"<code39>", 69, ""},       {"<inter>", 70, ""},
                    {"<codabar>", 71, ""},      {"<code93>", 72, ""},       {"<code128>", 73, "{B"},
                    {"<code128b>", 73, "{B"},   {"<code128a>", 73, "{A"},   {"<code128c>", 73, "{C"},
                    {"<msi>", 82, ""}};
    for (const auto& s : sistemas) {
        if (tag != QLatin1String(s.Tag))
            continue;
        QByteArray dados = ACodigo;
        // Set C packs two digits into each byte. Other characters are dropped and an odd count
        // gets a leading zero: "12-345" becomes "012345" and is sent as the bytes 1, 23 and 45.
        if (tag == QLatin1String("<code128c>")) {
            QByteArray digitos;
            for (const char c : ACodigo)
                if (c >= '0' && c <= '9')
                    digitos += c;
            if (digitos.size() % 2)
                digitos.prepend('0');
            dados.clear();
            for (qsizetype i = 0; i < digitos.size(); i += 2)
                dados += char((digitos.at(i) - '0') * 10 + (digitos.at(i + 1) - '0'));
        }
        // System 73 needs a code set selector in front; data that begin with '{' are taken to
        // bring their own. Packed pairs reach 99 at most, below the 123 of '{', so set C is still
        // given its prefix.
        if (s.M == 73 && !dados.startsWith('{'))
            dados.prepend(s.Prefixo);
        return ComandoBarrasGS(s.M, dados);
    }
    // An unknown tag returns the code unchanged, without a command.
    return ACodigo;
}

QByteArray TZIVoEscPosEpson::ComandoQrCode(const QByteArray& ACodigo)
{
    const TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    // The order matters: model, module size and error level come first, then the data are stored
    // and the last command prints them. The store length includes the bytes 31 50 30, so 200 bytes
    // of code send 203, or CB 00.
    return Hex("1D 28 6B 04 00 31 41") + char('0' + q.Tipo()) + '\0' + Hex("1D 28 6B 03 00 31 43") +
           char(q.LarguraModulo()) + Hex("1D 28 6B 03 00 31 45") + char('0' + q.ErrorLevel()) + Hex("1D 28 6B") +
           LittleEndian(ACodigo.size() + 3) + Hex("31 50 30") + ACodigo + Hex("1D 28 6B 03 00 31 51 30");
}

QByteArray TZIVoEscPosEpson::ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo)
{
    // Zero is a valid page number, so -1 marks a page without one; the result is then empty and no
    // command is produced.
    int n = -1;
    switch (APagCodigo) {
    case pc437: n = 0; break;
    case pc850: n = 2; break;
    case pc852: n = 18; break;
    case pc860: n = 3; break;
    case pc1252: n = 16; break;
    default: break;
    }
    return n < 0 ? QByteArray() : Hex("1B 74") + char(n);
}

QByteArray TZIVoEscPosEpson::ComandoGaveta(int NumGaveta)
{
    const TZIVoConfigGaveta& g = *fpPosPrinter->ConfigGaveta();
    // Drawer 1 sends 0; 2 and above send 1.
    return Hex("1B 70") + char(NumGaveta >= 2 ? 1 : 0) + char(g.TempoON) + char(g.TempoOFF);
}

QByteArray TZIVoEscPosEpson::ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar)
{
    // These four go through the base class, while the remaining types share the single mode byte
    // built below.
    if (TipoFonte == ftNormal || TipoFonte == ftInvertido || TipoFonte == ftItalico || TipoFonte == ftFonteB)
        return TZIVoPosPrinterClass::ComandoFonte(TipoFonte, Ligar);
    return ComandoModoImpressao(TipoFonte, Ligar, false);
}

QByteArray TZIVoEscPosEpson::ComandoModoImpressao(TZIVoPosTipoFonte TipoFonte, bool Ligar, bool ItalicoNoModo) const
{
    // ESC ! replaces all its attributes at once, so the byte must repeat those already in force.
    // With bold on and underline requested, 0x08 and 0x80 give 0x88. The change is made on a local
    // copy, not in the owner's state.
    TZIVoPosFonte estado = fpPosPrinter->FonteStatus();
    Ligar ? estado.Inclui(TipoFonte) : estado.Exclui(TipoFonte);
    quint8 n = 0;
    if (estado.Contem(ftCondensado))
        n |= 0x01;
    if (estado.Contem(ftNegrito))
        n |= 0x08;
    if (estado.Contem(ftAlturaDupla))
        n |= 0x10;
    if (estado.Contem(ftExpandido))
        n |= 0x20;
    if (ItalicoNoModo && estado.Contem(ftItalico))
        n |= 0x40;
    if (estado.Contem(ftSublinhado))
        n |= 0x80;
    QByteArray r = Hex("1B 21") + char(n);
    if (estado.Contem(ftInvertido))
        r += fpCmd->LigaInvertido;
    if (!ItalicoNoModo && estado.Contem(ftItalico))
        r += fpCmd->LigaItalico;
    return r;
}

QByteArray TZIVoEscPosEpson::ComandoConfiguraModoPagina()
{
    const TZIVoConfigModoPagina& m = *fpPosPrinter->ConfigModoPagina();
    // ESC T numbers the directions counterclockwise, so bottom to top is 1 and top to bottom is 3.
    int d = 0;
    switch (m.Direcao) {
    case dirEsquerdaParaDireita: d = 0; break;
    case dirTopoParaBaixo: d = 3; break;
    case dirDireitaParaEsquerda: d = 2; break;
    case dirBaixoParaTopo: d = 1; break;
    }
    // The area follows as left, top, width and height, each low byte first.
    return Hex("1B 54") + char(d) + ComandoEspacoEntreLinhas(m.EspacoEntreLinhas) + Hex("1B 57") +
           LittleEndian(m.Esquerda) + LittleEndian(m.Topo) + LittleEndian(m.Largura) + LittleEndian(m.Altura);
}

void TZIVoEscPosEpson::LerStatusEpson(TZIVoPosPrinterStatus& AStatus)
{
    QByteArray r;
    // A failed query ends the reading and keeps the states found so far, whereas a successful one
    // with an empty reply just moves on to the next.
    if (!PedeStatus(Hex("10 04 01"), 1, r, AStatus))
        return;
    if (!r.isEmpty())
        AplicaBits(quint8(r.at(0)), {{2, false, stGavetaAberta}, {3, true, stOffLine}, {5, true, stErro}, {6, true, stImprimindo}},
                   AStatus);
    if (!PedeStatus(Hex("10 04 02"), 1, r, AStatus))
        return;
    if (!r.isEmpty())
        AplicaBits(quint8(r.at(0)), {{2, true, stTampaAberta}, {3, true, stImprimindo}, {5, true, stSemPapel}, {6, true, stErro}},
                   AStatus);
    if (!PedeStatus(Hex("10 04 04"), 1, r, AStatus))
        return;
    if (!r.isEmpty()) {
        const quint8 b = quint8(r.at(0));
        // Each paper sensor reports through two bits and counts only when both are set: 0x1E means
        // little paper, 0x72 no paper.
        if ((b & 0x0C) == 0x0C)
            AStatus.Inclui(stPoucoPapel);
        if ((b & 0x60) == 0x60)
            AStatus.Inclui(stSemPapel);
    }
}

void TZIVoEscPosEpson::LerStatus(TZIVoPosPrinterStatus& AStatus)
{
    // A failed activation is reported as a read error in the status instead of reaching the
    // caller, and no query is sent.
    try {
        fpPosPrinter->Ativar();
    } catch (const std::exception&) {
        AStatus.Inclui(stErroLeitura);
        return;
    }
    LerStatusEpson(AStatus);
}

QString TZIVoEscPosEpson::LerInfo()
{
    QString info;
    static const struct {
        const char* Comando;
        const char* Nome;
    } pedidos[] = {{"1D 49 42", "Fabricante"}, {"1D 49 41", "Firmware"}, {"1D 49 43", "Modelo"}, {"1D 49 44", "Serial"}};
    for (const auto& p : pedidos) {
        // The first byte of the reply is dropped; without a reply the line stays, with an empty
        // value.
        const QByteArray r = fpPosPrinter->TxRx(Hex(p.Comando), 0, 500, true);
        info += QLatin1String(p.Nome) + u'=' + QString::fromLatin1(r.mid(1)) + QStringLiteral("\r\n");
    }
    const QByteArray g = fpPosPrinter->TxRx(Hex("1D 49 32"), 1, 500);
    // Bit 1 of the reply reports the cutter; no reply counts as none.
    info += QStringLiteral("Guilhotina=") + (!g.isEmpty() && (quint8(g.at(0)) & 0x02) ? u'1' : u'0') + QStringLiteral("\r\n");
    return info;
}

QByteArray TZIVoEscPosEpson::ComandoImagemColunas(const QByteArray& RasterStr, int AWidth)
{
    QList<QByteArray> faixas;
    RasterStrParaFaixas(RasterStr, AWidth, faixas, 3);
    // The column count is rounded up to whole bytes of the raster: a width of 100 gives 104.
    const int colunas = (AWidth + 7) / 8 * 8;
    // A spacing of 24 dots matches the band height, so the bands join without gaps. The configured
    // spacing is restored after the last band.
    QByteArray r = Hex("1B 33") + char(24);
    for (const QByteArray& f : faixas)
        r += Hex("1B 2A 21") + LittleEndian(colunas) + f + Hex("0A");
    return r + ComandoEspacoEntreLinhas(fpPosPrinter->EspacoEntreLinhas);
}

QByteArray TZIVoEscPosEpson::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight)
{
    if (fpPosPrinter->ConfigLogo()->KeyCode2 == 0)
        return ComandoImagemColunas(RasterStr, AWidth);
    // These ten leading bytes count in the length, so a raster of 4800 bytes sends 4810 as CA 12
    // 00 00. This command only stores the image; the closing GS ( L prints it.
    const QByteArray dados = Hex("30 70 30 01 01 31") + LittleEndian(AWidth) + LittleEndian(AHeight) + RasterStr;
    return Hex("1D 38 4C") + LittleEndian(dados.size(), 4) + dados + Hex("1D 28 4C 02 00 30 32");
}

int TZIVoEscPosEpson::NumeroLogo() const
{
    const quint8 kc1 = fpPosPrinter->ConfigLogo()->KeyCode1;
    // Both the character '1' (49) and the plain value 1 give logo 1.
    return kc1 >= '0' && kc1 <= '9' ? kc1 - '0' : kc1;
}

void TZIVoEscPosEpson::VerificarKeyCodes()
{
    // Called just where KeyCode2 is not zero. Being virtual, it lets a derived class set another
    // rule for the logo methods here.
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    if (l.KeyCode1 < 32 || l.KeyCode1 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode1 deve estar entre 32 a 126"));
    if (l.KeyCode2 < 32 || l.KeyCode2 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode2 deve estar entre 32 a 126"));
}

QByteArray TZIVoEscPosEpson::ComandoLogo()
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    if (l.KeyCode2 != 0) {
        VerificarKeyCodes();
        return Hex("1D 28 4C 06 00 30 45") + char(l.KeyCode1) + char(l.KeyCode2) + char(l.FatorX) + char(l.FatorY);
    }
    // Bit 0 doubles the width and bit 1 the height: factors 2 and 1 give 1, 2 and 2 give 3.
    // Factors above 2 still only double.
    const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
    return Hex("1C 70") + char(NumeroLogo()) + char(m);
}

namespace {
const QString kLegado = QStringLiteral("ZIVoPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\"");
}

QByteArray TZIVoEscPosEpson::ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight)
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    if (l.KeyCode2 != 0) {
        VerificarKeyCodes();
        // The length covers the eleven bytes in front of the raster as well as the raster.
        const QByteArray dados = Hex("30 43 30") + char(l.KeyCode1) + char(l.KeyCode2) + Hex("01") + LittleEndian(AWidth) +
                                 LittleEndian(AHeight) + Hex("31") + RasterStr;
        return Hex("1D 38 4C") + LittleEndian(dados.size(), 4) + dados;
    }
    if (NumeroLogo() != 1)
        throw EPosPrinterException(kLegado);
    // FS q counts the width in bytes (8 dots) and the height in bytes; its data are
    // the columns, each y bytes from the top.
    QList<QByteArray> faixas;
    RasterStrParaFaixas(RasterStr, AWidth, faixas, 0);
    const int x = (AWidth + 7) / 8;
    const int y = (AHeight + 7) / 8;
    QByteArray colunas = faixas.isEmpty() ? QByteArray() : faixas.first();
    // The printer reads exactly x * y * 8 bytes, so the data are padded with blanks or cut to that
    // size; otherwise it would take later commands as image or image bytes as commands. For 100 by
    // 50 dots, x is 13, y is 7 and the size 728.
    colunas = colunas.leftJustified(qsizetype(x) * y * 8, '\0', true);
    return Hex("1C 71 01") + LittleEndian(x) + LittleEndian(y) + colunas;
}

QByteArray TZIVoEscPosEpson::ComandoApagarLogo()
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    if (l.KeyCode2 != 0) {
        VerificarKeyCodes();
        return Hex("1D 28 4C 04 00 30 42") + char(l.KeyCode1) + char(l.KeyCode2);
    }
    if (NumeroLogo() != 1)
        throw EPosPrinterException(kLegado);
    // Logo 1 is erased by overwriting it with a blank image of 8 by 8 dots: one byte wide, one
    // byte high, eight zero bytes.
    return Hex("1C 71 01 01 00 01 00") + QByteArray(8, '\0');
}

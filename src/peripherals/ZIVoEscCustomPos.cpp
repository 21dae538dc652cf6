/*
 * Adapts the Epson command set to Custom printers. The Epson constructor runs first; this one then
 * replaces the cut commands, empties those for beep, page mode, italic and condensed, and lists
 * the beep and page-mode tags as unsupported. QR codes, images and some fonts take their own
 * route, logo recording and erasing end in an exception, and LerInfo questions the printer in
 * steps to name its model.
 */
#include "ZIVoEscCustomPos.h"

#include "Textos.h"

TZIVoEscCustomPos::TZIVoEscCustomPos(TZIVoPosPrinter* AOwner) : TZIVoEscPosEpson(AOwner)
{
    fpModeloStr = QStringLiteral("EscCustomPos");
    TZIVoPosComandos& c = *fpCmd;
    c.CorteTotal = Hex("1B 69");
    c.CorteParcial = Hex("1B 6D");
    // An empty entry adds no bytes, so an inherited Epson code for these functions cannot be sent
    // from the table.
    for (QByteArray* e : {&c.Beep, &c.ImprimePagina, &c.LigaModoPagina, &c.DesligaModoPagina, &c.LigaItalico,
                          &c.DesligaItalico, &c.LigaCondensado, &c.DesligaCondensado})
        e->clear();
    for (const char* t : {"</beep>", "<mp>", "</mp>", "</mp_imprimir>", "<mp_direcao>", "<mp_esquerda>", "<mp_topo>",
                          "<mp_largura>", "<mp_altura>", "<mp_espaco>", "</mp_configurar>"})
        fpTagsNaoSuportadas << QLatin1String(t);
}

QByteArray TZIVoEscCustomPos::ComandoQrCode(const QByteArray& ACodigo)
{
    const TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    // The settings come first, then the data, and the print command last. A width below 2 is
    // raised to 2. The stored length includes the three bytes 31 50 31, so a 10-byte code
    // announces 13.
    return Hex("1D 28 6B 03 00 31 41") + char(q.Tipo() == 2 ? 0 : 1) + Hex("1D 28 6B 03 00 31 42") +
           char(std::max(q.LarguraModulo(), 2)) + Hex("1D 28 6B 03 00 31 45") + char(q.ErrorLevel()) + Hex("1D 28 6B") +
           LittleEndian(ACodigo.size() + 3) + Hex("31 50 31") + ACodigo + Hex("1D 28 6B 03 00 31 51 31");
}

QByteArray TZIVoEscCustomPos::ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar)
{
    if (TipoFonte == ftNormal || TipoFonte == ftInvertido || TipoFonte == ftFonteB)
        return TZIVoEscPosEpson::ComandoFonte(TipoFonte, Ligar);
    return ComandoModoImpressao(TipoFonte, Ligar, true);
}

QByteArray TZIVoEscCustomPos::ComandoConfiguraModoPagina() { return QByteArray(); }

QString TZIVoEscCustomPos::LerInfo()
{
    QString info = QStringLiteral("Fabricante=CUSTOM\r\n");
    info += QStringLiteral("Firmware=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1D 49 03"), 4, 500)) +
            QStringLiteral("\r\n");
    const QByteArray tipo = fpPosPrinter->TxRx(Hex("1D 49 01"), 1, 500);
    QString modelo;
    const quint8 t = quint8(tipo.at(0));
    // The first reply only narrows the family; a second request settles the model: 8E followed by
    // 02 29 is a Q3X.
    if (t == 0x8E || t == 0xFF) {
        const QByteArray m = fpPosPrinter->TxRx(Hex("1D 49 FF"), 2, 500);
        if (m == Hex("02 0A"))
            modelo = QStringLiteral("K3");
        else if (m == Hex("02 29"))
            modelo = QStringLiteral("Q3X");
        else if (m == Hex("02 4F"))
            modelo = QStringLiteral("Q3X ETH");
    } else if (t == '_' || t == 'e') {
        const QByteArray m = fpPosPrinter->TxRx(Hex("1D 49 05"), 1, 500);
        if (m == Hex("BC"))
            modelo = QStringLiteral("KUBE II");
        else if (m == Hex("A6"))
            modelo = QStringLiteral("KUBE II ETH");
    }
    // Reached also when the family is known but the second reply is not; the first reply is then
    // reported in place of a name.
    if (modelo.isEmpty())
        modelo = QString::fromLatin1(TraduzLog(tipo));
    info += QStringLiteral("Modelo=") + modelo + QStringLiteral("\r\n");
    const QByteArray g = fpPosPrinter->TxRx(Hex("1D 49 02"), 1, 500);
    info += QStringLiteral("Guilhotina=") + (quint8(g.at(0)) & 0x02 ? u'1' : u'0') + QStringLiteral("\r\n");
    return info;
}

QByteArray TZIVoEscCustomPos::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int)
{
    return ComandoImagemColunas(RasterStr, AWidth);
}

QByteArray TZIVoEscCustomPos::ComandoGravarLogoRasterStr(const QByteArray&, int, int)
{
    throw EPosPrinterException(QStringLiteral("Comando GravarLogoRasterStr ainda não suportado na CustomPos"));
}

QByteArray TZIVoEscCustomPos::ComandoApagarLogo()
{
    throw EPosPrinterException(QStringLiteral("Comando ApagarLogo ainda não suportado na CustomPos"));
}

void TZIVoEscCustomPos::VerificarKeyCodes()
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    // The test is on the number 1, so the character '1' (49) is refused.
    if (l.KeyCode1 != 1 || l.KeyCode2 != 0)
        throw EPosPrinterException(QStringLiteral("KeyCode1 deve ser 1 e KeyCode2 deve ser 0"));
}

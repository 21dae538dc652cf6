/*
 * Builds the byte sequences of a Bematech printer and decodes its replies. The constructor fills
 * the command table fpCmd inherited from the base class; the Comando methods here return bytes and
 * leave the sending to others, with QR code, drawer and logo settings read from the owner
 * fpPosPrinter at each call. LerStatus and LerInfo do exchange data with the printer.
 */
#include "ZIVoEscBematech.h"

#include <algorithm>

TZIVoEscBematech::TZIVoEscBematech(TZIVoPosPrinter* AOwner) : TZIVoPosPrinterClass(AOwner)
{
    fpModeloStr = QStringLiteral("EscBematech");
    TZIVoPosComandos& c = *fpCmd;
    c.Zera = Hex("1B 40");
    c.PuloDeLinha = Hex("0A");
    c.EspacoEntreLinhasPadrao = Hex("1B 32");
    c.EspacoEntreLinhas = Hex("1B 33");
    // Three commands in one: the second equals FonteA and DesligaCondensado, the third equals
    // DesligaItalico, so the normal font also ends those styles.
    c.FonteNormal = Hex("1B 21 00 1B 48 1B 35");
    c.FonteA = Hex("1B 48");
    c.FonteB = Hex("1B 0F");
    c.LigaNegrito = Hex("1B 45");
    c.DesligaNegrito = Hex("1B 46");
    c.LigaExpandido = Hex("1B 57 01");
    c.DesligaExpandido = Hex("1B 57 00");
    c.LigaAlturaDupla = Hex("1B 64 01");
    c.DesligaAlturaDupla = Hex("1B 64 00");
    c.LigaSublinhado = Hex("1B 2D 01");
    c.DesligaSublinhado = Hex("1B 2D 00");
    c.LigaItalico = Hex("1B 34");
    c.DesligaItalico = Hex("1B 35");
    // Shares its bytes with FonteB, as the off command does with FonteA: ending condensed also
    // ends font B.
    c.LigaCondensado = Hex("1B 0F");
    c.DesligaCondensado = Hex("1B 48");
    c.AlinhadoEsquerda = Hex("1B 61 00");
    c.AlinhadoCentro = Hex("1B 61 01");
    c.AlinhadoDireita = Hex("1B 61 02");
    c.CorteTotal = Hex("1B 77");
    c.CorteParcial = Hex("1B 6D");
    c.Beep = Hex("1B 28 41 04 00 01 02 01 00");
    fpTagsNaoSuportadas << QStringLiteral("<msi>") << QStringLiteral("<code128c>") << QStringLiteral("<mp>");
}

QByteArray TZIVoEscBematech::ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo)
{
    return ComandoCodBarrasSemPrefixo(ATag, ACodigo);
}

QByteArray TZIVoEscBematech::ComandoQrCode(const QByteArray& ACodigo)
{
    const TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    // The module width is sent doubled, 4 as 8. The length counts bytes and goes low byte first,
    // so 300 (hex 012C) starts with 2C 01.
    return Hex("1D 6B 51") + char(q.ErrorLevel()) + char(q.LarguraModulo() * 2) + Hex("00 01") +
           LittleEndian(ACodigo.size()) + ACodigo;
}

QByteArray TZIVoEscBematech::ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo)
{
    // Stays -1 for a code page with no number here; the result is then empty and no page change is
    // requested.
    int n = -1;
    switch (APagCodigo) {
    case pc437: n = 3; break;
    case pc850: n = 2; break;
    case pc860: n = 4; break;
    case pcUTF8: n = 8; break;
    default: break;
    }
    return n < 0 ? QByteArray() : Hex("1B 74") + char(n);
}

QByteArray TZIVoEscBematech::ComandoGaveta(int NumGaveta)
{
    const TZIVoConfigGaveta& g = *fpPosPrinter->ConfigGaveta();
    // The command carries a single time, so the longer one wins: 50 on and 200 off sends 200.
    const char tempo = char(std::max(g.TempoON, g.TempoOFF));
    return (NumGaveta >= 2 ? Hex("1B 80") : Hex("1B 76")) + tempo;
}

QByteArray TZIVoEscBematech::ComandoInicializa()
{
    return Hex("1D F9 20 00") + TZIVoPosPrinterClass::ComandoInicializa();
}

void TZIVoEscBematech::LerStatus(TZIVoPosPrinterStatus& AStatus)
{
    QByteArray r;
    if (!PedeStatus(Hex("1D F8 31"), 5, r, AStatus))
        return;
    // Each triple is a bit number, the bit value that counts and the flag it raises; two bits may
    // share a flag.
    AplicaBits(quint8(r.at(0)), {{2, true, stImprimindo}, {3, true, stOffLine}, {4, true, stImprimindo}}, AStatus);
    AplicaBits(quint8(r.at(1)),
               {{1, true, stPoucoPapel},
                {2, true, stSemPapel},
                {4, false, stGavetaAberta},
                {5, true, stSemPapel},
                {6, true, stErro},
                {7, false, stTampaAberta}},
               AStatus);
}

QString TZIVoEscBematech::LerInfo()
{
    QString info;
    info += QStringLiteral("Modelo=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1D F9 27 00"), 10, 500)) +
            QStringLiteral("\r\n");
    info += QStringLiteral("Serial=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1D F9 27 01"), 0, 500)) +
            QStringLiteral("\r\n");
    info += QStringLiteral("Firmware=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1D F9 27 03"), 3, 500)) +
            QStringLiteral("\r\n");
    const QByteArray s = fpPosPrinter->TxRx(Hex("1D F8 31"), 5, 500);
    info += QStringLiteral("Guilhotina=") + (quint8(s.at(2)) & 0x04 ? u'0' : u'1') + QStringLiteral("\r\n");
    return info;
}

QByteArray TZIVoEscBematech::ComandoLogo()
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    int n = 0;
    // Two key codes are read as decimal digits: '1' and '2' give 12, and a pair that is no number
    // gives 1.
    if (l.KeyCode2 != 0) {
        bool ok = false;
        n = QByteArray(1, char(l.KeyCode1)).append(char(l.KeyCode2)).toInt(&ok);
        if (!ok)
            n = 1;
    } else {
        // A digit character counts as its value, '5' (53) as 5; any other code is used as it is.
        n = l.KeyCode1 >= '0' && l.KeyCode1 <= '9' ? l.KeyCode1 - '0' : l.KeyCode1;
    }
    // Width adds 1 and height 2, so both factors above 1 give 3.
    const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
    return Hex("1C 70") + char(n) + char(m);
}

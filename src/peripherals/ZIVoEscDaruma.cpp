/*
 * Composes the byte sequences of a Daruma command set and reads the printer's state and identity
 * through the device. The constructor fills the table of fixed commands, while the Comando methods
 * build those that carry data from settings held by the owning printer object. Configurar parses
 * the text LerInfo gathers, sends the configuration command and then sets FConfigurado.
 * ComandoInicializa reads that flag to decide whether the configuration still has to go out ahead
 * of the base sequence.
 */
#include "ZIVoEscDaruma.h"

#include <QStringList>

#include <algorithm>

TZIVoEscDaruma::TZIVoEscDaruma(TZIVoPosPrinter* AOwner) : TZIVoPosPrinterClass(AOwner)
{
    fpModeloStr = QStringLiteral("EscDaruma");
    TZIVoPosComandos& c = *fpCmd;
    c.Zera = Hex("1B 40");
    c.PuloDeLinha = Hex("0A");
    c.EspacoEntreLinhasPadrao = Hex("1B 32");
    c.EspacoEntreLinhas = Hex("1B 33");
    c.FonteNormal = Hex("1B 21 00 12");
    c.FonteA = Hex("14");
    c.FonteB = Hex("1B 0F");
    c.LigaNegrito = Hex("1B 45");
    c.DesligaNegrito = Hex("1B 46");
    c.LigaExpandido = Hex("1B 57 01");
    c.DesligaExpandido = Hex("1B 57 00");
    c.LigaAlturaDupla = Hex("1B 77 01");
    c.DesligaAlturaDupla = Hex("1B 77 00");
    c.LigaSublinhado = Hex("1B 2D 01");
    c.DesligaSublinhado = Hex("1B 2D 00");
    c.LigaItalico = Hex("1B 34 01");
    c.DesligaItalico = Hex("1B 34 00");
    c.LigaCondensado = Hex("1B 0F");
    c.DesligaCondensado = Hex("12");
    c.AlinhadoEsquerda = Hex("1B 6A 00");
    c.AlinhadoCentro = Hex("1B 6A 01");
    c.AlinhadoDireita = Hex("1B 6A 02");
    c.CorteTotal = Hex("1B 6D");
    // Same bytes as the full cut, so both requests end in the same cut.
    c.CorteParcial = Hex("1B 6D");
    c.Beep = Hex("07");
    // A starting value only: Configurar sets the ratio again once it has read the model.
    fpRazaoColunaFonte->Condensada = 0.8421;
    fpTagsNaoSuportadas << QStringLiteral("<code128c>") << QStringLiteral("<mp>");
}

QByteArray TZIVoEscDaruma::ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo)
{
    const QString tag = ATag.toLower();
    static const struct {
        const char* Tag;
        int T;
    } tipos[] = {{"<ean13>", 1},   {"<ean8>", 2},      {"<std>", 3},       {"<inter>", 4},   {"<code128>", 5},
                 {"<code128a>", 5}, {"<code128b>", 5}, {"<code128c>", 5}, {"<code39>", 6},  {"<code93>", 7},
                 {"<upca>", 8},    {"<codabar>", 9},   {"<msi>", 10},      {"<code11>", 11}};
    for (const auto& t : tipos) {
        if (tag != QLatin1String(t.Tag))
            continue;
        const TZIVoECFConfigBarras& b = *fpPosPrinter->ConfigBarras();
        // Both sizes are forced into range before they become single bytes: a width of 0 is sent
        // as 2 and 9 as 5, a height of 0 as 50 and 300 as 200.
        const int largura = std::max(std::min(b.LarguraLinha, 5), 2);
        const int altura = std::max(std::min(b.Altura, 200), 50);
        // No length is sent; the closing NUL marks the end of the code.
        return Hex("1B 62") + char(t.T) + char(largura) + char(altura) + char(b.MostrarCodigo ? 1 : 0) + ACodigo + '\0';
    }
    // A tag that is not in the table returns the bare code, with no command around it.
    return ACodigo;
}

QByteArray TZIVoEscDaruma::ComandoQrCode(const QByteArray& ACodigo)
{
    TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    int nivel = q.ErrorLevel();
    // Long codes get a module of at least 4 and a level of at least 1. The module width is written
    // to the printer's settings and so outlasts this call, while the level changes only here.
    if (ACodigo.size() > 256) {
        if (q.LarguraModulo() < 4)
            q.SetLarguraModulo(4);
        if (nivel == 0)
            nivel = 1;
    }
    const int l = q.LarguraModulo();
    // Read after the adjustment above. 0 stands for the default of 5, 1 to 3 become 3, 4 to 7 pass
    // unchanged and anything larger becomes 7.
    const int modulo = l == 0 ? 5 : l <= 3 ? 3 : l <= 7 ? l : 7;
    // Indexed by the error level, which must be 0 to 3; level 0 sends a NUL byte instead of a
    // letter.
    static const char niveis[] = {'\0', 'M', 'Q', 'H'};
    // The length also counts the module and level bytes: a code of 100 bytes sends 102, low byte
    // first.
    return Hex("1B 81") + LittleEndian(ACodigo.size() + 2) + char(modulo) + niveis[nivel] + ACodigo;
}

QByteArray TZIVoEscDaruma::ComandoGaveta(int) { return Hex("1B 70"); }

QByteArray TZIVoEscDaruma::ComandoConfiguracao(char Seletor)
{
    return Hex("1B C6") + QByteArray(30, 'X') + Seletor + QByteArray(9, 'X');
}

QByteArray TZIVoEscDaruma::ComandoInicializa()
{
    const QByteArray base = TZIVoPosPrinterClass::ComandoInicializa();
    return FConfigurado ? base : ComandoConfiguracao('1') + base;
}

void TZIVoEscDaruma::Configurar()
{
    // Cleared first, so that leaving early or by an exception makes ComandoInicializa send the
    // configuration itself.
    FConfigurado = false;
    const TZIVoDevice& d = *fpPosPrinter->Device();
    if (!(d.IsSerialPort() || d.IsTCPPort() || d.IsDLLPort() || d.DeviceType() == dtInterna))
        return;
    const QStringList linhas = LerInfo().split(QStringLiteral("\r\n"));
    // Returns the text after "Nome=" in the first line that has it, so "Colunas=48" gives "48".
    // Achou tells a missing line from an empty value.
    auto valor = [&linhas](const QString& Nome, bool& Achou) {
        for (const QString& l : linhas)
            if (l.startsWith(Nome + u'=')) {
                Achou = true;
                return l.mid(Nome.size() + 1);
            }
        Achou = false;
        return QString();
    };
    bool achou = false;
    const QString colunas = valor(QStringLiteral("Colunas"), achou);
    if (achou)
        fpPosPrinter->ColunasFonteNormal = colunas.toInt();
    // A missing or non-numeric model converts to 0 and takes the branch for models under 20001.
    const int modelo = valor(QStringLiteral("Modelo"), achou).trimmed().toInt();
    char seletor = '0';
    if (modelo < 20001) {
        fpRazaoColunaFonte->Condensada = 0.8421;
        seletor = '1';
    } else {
        fpRazaoColunaFonte->Condensada = 0.75;
    }
    fpPosPrinter->Device()->EnviaString(ComandoConfiguracao(seletor));
    // Set only after the send has returned, so a failed send leaves the printer marked as not
    // configured.
    FConfigurado = true;
}

void TZIVoEscDaruma::LerStatus(TZIVoPosPrinterStatus& AStatus)
{
    QByteArray r;
    if (!PedeStatus(Hex("05"), 1, r, AStatus))
        return;
    // A triple holds a bit, the value looked for and the state it reports; with false, a clear bit
    // reports the state.
    AplicaBits(quint8(r.at(0)),
               {{0, true, stImprimindo}, {3, true, stErro}, {4, false, stOffLine}, {5, true, stSemPapel}, {7, true, stTampaAberta}},
               AStatus);
    if (!PedeStatus(Hex("1D 05"), 1, r, AStatus))
        return;
    AplicaBits(quint8(r.at(0)),
               {{0, true, stPoucoPapel},
                {1, true, stSemPapel},
                {3, true, stOffLine},
                {4, false, stTampaAberta},
                {6, true, stErro},
                {7, true, stGavetaAberta}},
               AStatus);
}

QString TZIVoEscDaruma::LerInfo()
{
    QString info = QStringLiteral("Fabricante=Daruma\r\n");
    // The first byte of the reply is dropped. An empty reply leaves the value empty, but the line
    // is still written.
    info += QStringLiteral("Firmware=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1B C7"), 13, 500, true).mid(1)) +
            QStringLiteral("\r\n");
    info += QStringLiteral("Modelo=") + QString::fromLatin1(fpPosPrinter->TxRx(Hex("1B C3"), 13, 500, true).mid(1)) +
            QStringLiteral("\r\n");
    const QByteArray e5 = fpPosPrinter->TxRx(Hex("1B E5"), 13, 500, true);
    // Positions count from 1, so 12 reads index 11; past the end of a short reply the result is
    // empty text.
    auto caractere = [&e5](int Posicao) { return Posicao <= e5.size() ? QString(QLatin1Char(e5.at(Posicao - 1))) : QString(); };
    const QString c12 = caractere(12);
    info += QStringLiteral("Guilhotina=") + caractere(9) + QStringLiteral("\r\n");
    // Anything but "1" or "2", a missing character included, yields 48, so Configurar finds a
    // usable column count even without a reply.
    info += QStringLiteral("Colunas=") +
            (c12 == QLatin1String("1") ? QStringLiteral("52") : c12 == QLatin1String("2") ? QStringLiteral("34") : QStringLiteral("48")) +
            QStringLiteral("\r\n");
    info += QStringLiteral("CodPage=") + caractere(40) + QStringLiteral("\r\n");
    return info;
}

QByteArray TZIVoEscDaruma::ComandoLogo() { return Hex("16 08 16 09"); }

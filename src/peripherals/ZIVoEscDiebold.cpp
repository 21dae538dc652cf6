/*
 * Adjusts the inherited ESC/POS set by replacing a few table entries and composing its own bar
 * code, QR code and logo commands. LerInfo returns a fixed text without querying the printer.
 */
#include "ZIVoEscDiebold.h"


TZIVoEscDiebold::TZIVoEscDiebold(TZIVoPosPrinter* AOwner) : TZIVoEscPosEpson(AOwner)
{
    fpModeloStr = QStringLiteral("EscDiebold");
    fpCmd->DesligaExpandido = Hex("1B 21 00");
    fpCmd->LigaItalico = Hex("1B 34");
    fpCmd->DesligaItalico = Hex("1B 35");
    fpTagsNaoSuportadas << QStringLiteral("<code128c>");
}

QByteArray TZIVoEscDiebold::ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo)
{
    return ComandoCodBarrasSemPrefixo(ATag, ACodigo);
}

QByteArray TZIVoEscDiebold::ComandoQrCode(const QByteArray& ACodigo)
{
    const TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    // Centre and right both send '1'; only left is told apart.
    const char alinhamento = fpPosPrinter->Alinhamento() == TZIVoPosTipoAlinhamento::alEsquerda ? '0' : '1';
    // The data length includes the three bytes 31 50 30, so 100 bytes of code send 103.
    return Hex("1B 28 6B 03 00 31 42") + alinhamento + Hex("1B 28 6B 03 00 31 43") + char(q.LarguraModulo()) +
           Hex("1B 28 6B 03 00 31 45") + char('0' + q.ErrorLevel()) + Hex("1B 28 6B") + LittleEndian(ACodigo.size() + 3) +
           Hex("31 50 30") + ACodigo + Hex("1B 28 6B 03 00 31 51 30");
}

QString TZIVoEscDiebold::LerInfo() { return QStringLiteral("Fabricante=Diebold\r\n"); }

QByteArray TZIVoEscDiebold::ComandoLogo()
{
    const TZIVoConfigLogo& l = *fpPosPrinter->ConfigLogo();
    bool ok = false;
    // The two key codes are read as decimal text: '0' and '7' select 7, while '1' and '2' make 12,
    // capped at 9.
    int n = QByteArray(1, char(l.KeyCode1)).append(char(l.KeyCode2)).toInt(&ok);
    if (!ok)
        n = 0;
    return Hex("1D 30 39") + char(std::min(n, 9));
}

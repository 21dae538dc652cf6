/*
 * Fills the command table for a text-only set and lists the tags that it can't serve; all
 * behaviour comes from the base class.
 */
#include "ZIVoEscEpsonP2.h"

TZIVoEscEpsonP2::TZIVoEscEpsonP2(TZIVoPosPrinter* AOwner) : TZIVoPosPrinterClass(AOwner)
{
    fpModeloStr = QStringLiteral("EscEpsonP2");
    TZIVoPosComandos& c = *fpCmd;
    // The reset is followed by 0F, the same byte as FonteNormal, so printing restarts in the
    // normal font of this set, which is the condensed one.
    c.Zera = Hex("1B 40 0F");
    c.PuloDeLinha = Hex("0A");
    c.EspacoEntreLinhasPadrao = Hex("1B 32");
    c.EspacoEntreLinhas = Hex("1B 30");
    c.FonteNormal = Hex("0F");
    c.FonteA = Hex("12");
    c.FonteB = Hex("0F");
    c.LigaNegrito = Hex("1B 47");
    c.DesligaNegrito = Hex("1B 48");
    c.LigaExpandido = Hex("1B 57 31");
    c.DesligaExpandido = Hex("1B 57 30");
    c.LigaSublinhado = Hex("1B 2D 01");
    c.DesligaSublinhado = Hex("1B 2D 00");
    c.LigaItalico = Hex("1B 34");
    c.DesligaItalico = Hex("1B 35");
    c.LigaCondensado = Hex("0F");
    c.DesligaCondensado = Hex("12");
    // The table above sets no command for alignment, cuts or the beeper, so their tags are
    // declared unsupported along with the codes.
    for (const char* t : {"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>", "<code93>", "<code128>",
                          "<upca>", "<upce>", "<codabar>", "<msi>", "<code128a>", "<code128b>", "<code128c>", "<qrcode>",
                          "<ad>", "<ae>", "<ce>", "<in>", "</in>", "</corte_parcial>", "</corte_total>", "<logo_imprimir>",
                          "</abre_gaveta>", "<abre_gaveta>", "</beep>", "<mp>"})
        fpTagsNaoSuportadas << QLatin1String(t);
}

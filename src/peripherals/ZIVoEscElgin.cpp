/*
 * Replaces the QR code and status commands of the inherited Bematech set, taking QR settings from
 * the owning printer object.
 */
#include "ZIVoEscElgin.h"

TZIVoEscElgin::TZIVoEscElgin(TZIVoPosPrinter* AOwner) : TZIVoEscBematech(AOwner)
{
    fpModeloStr = QStringLiteral("EscElgin");
}

QByteArray TZIVoEscElgin::ComandoQrCode(const QByteArray& ACodigo)
{
    const TZIVoConfigQRCode& q = *fpPosPrinter->ConfigQRCode();
    // Indexed by the error level, which must be 0 to 3.
    static const char niveis[] = {'L', 'M', 'Q', 'H'};
    return Hex("1D 6F 00") + char(q.LarguraModulo()) + '\0' + char(q.Tipo()) + Hex("1D 6B 0B") + niveis[q.ErrorLevel()] +
           "A," + ACodigo + '\0';
}

void TZIVoEscElgin::LerStatus(TZIVoPosPrinterStatus& AStatus)
{
    QByteArray r;
    if (!PedeStatus(Hex("05"), 1, r, AStatus))
        return;
    // Bits 0 and 3 report their states when clear, the others when set.
    AplicaBits(quint8(r.at(0)),
               {{0, false, stOffLine}, {1, true, stSemPapel}, {2, true, stGavetaAberta}, {3, false, stTampaAberta},
                {4, true, stPoucoPapel}},
               AStatus);
}

/*
 * Strips a leading STX and everything from ETX on out of the first ten bytes, then decodes
 * hundredths, "001250" being 12.5; either mark may be missing.
 */
#include "ZIVoBALDigitron.h"

TZIVoBALDigitron::TZIVoBALDigitron(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Digitron"); }

double TZIVoBALDigitron::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    QByteArray campo = aResposta.left(10);
    if (campo.startsWith(STX))
        campo.remove(0, 1);
    const qsizetype etx = campo.indexOf(ETX);
    if (etx >= 0)
        campo.truncate(etx);
    if (campo.isEmpty())
        return 0;
    return DecodificaPeso(TrocaSeparadores(campo), 100);
}

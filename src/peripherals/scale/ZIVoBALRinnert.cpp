/*
 * Polls with a new request each round and decodes kg undivided; without a "+" the whole reply is
 * the field.
 */
#include "ZIVoBALRinnert.h"

TZIVoBALRinnert::TZIVoBALRinnert(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Rinnert"); }

double TZIVoBALRinnert::LePeso(int MillisecTimeOut) { return AguardarRespostaPeso(MillisecTimeOut, true); }

double TZIVoBALRinnert::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    QByteArray campo = aResposta;
    const qsizetype mais = campo.indexOf('+');
    if (mais >= 0)
        campo = campo.mid(mais + 1, 7);
    // Seven characters take in the ETX after a six-character number such as "01.250".
    if (campo.endsWith(ETX))
        campo.chop(1);
    if (campo.isEmpty())
        return 0;
    return DecodificaPeso(TrocaSeparadores(campo), 1);
}

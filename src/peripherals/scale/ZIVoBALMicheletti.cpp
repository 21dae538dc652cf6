/*
 * Decodes a fixed field as kg, undivided; text that is no number gives 0.
 */
#include "ZIVoBALMicheletti.h"

TZIVoBALMicheletti::TZIVoBALMicheletti(QObject* AOwner) : TZIVoBALClass(AOwner)
{
    fpModeloStr = QStringLiteral("Micheletti");
}

double TZIVoBALMicheletti::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    return DecodificaPeso(TrocaSeparadores(Copia(aResposta.left(10), 4, 7).trimmed()), 1, "");
}

/*
 * Turns a field sent last digit first round before the base decoding: "052.1" is read as 1.250 kg.
 */
#include "ZIVoBALAFTS.h"

#include <algorithm>

TZIVoBALAFTS::TZIVoBALAFTS(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("AFTS"); }

double TZIVoBALAFTS::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    QByteArray campo = Copia(aResposta.left(10), 2, 7).trimmed();
    std::reverse(campo.begin(), campo.end());
    return DecodificaPeso(TrocaSeparadores(campo), 1);
}

/*
 * Polls with a new request each round and decodes the framed field, whole numbers counting as
 * thousandths.
 */
#include "ZIVoBALFilizola.h"

TZIVoBALFilizola::TZIVoBALFilizola(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Filizola"); }

double TZIVoBALFilizola::LePeso(int MillisecTimeOut) { return AguardarRespostaPeso(MillisecTimeOut, true); }

double TZIVoBALFilizola::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    QByteArray campo = aResposta;
    if (campo.startsWith(STX))
        campo.remove(0, 1);
    // ETX ends the field even when a CR comes before it.
    const qsizetype fim = campo.contains(ETX) ? campo.indexOf(ETX) : campo.indexOf(CR);
    if (fim >= 0)
        campo.truncate(fim);
    if (campo.isEmpty())
        return 0;
    campo = TrocaSeparadores(campo);
    if (campo.size() <= 10)
        return DecodificaPeso(campo, 1000);
    double valor = 0;
    // Of more than ten characters only the first six are the number, "001250" giving 1.25.
    if (LeNumero(campo.left(6), valor))
        return valor / 1000;
    return StatusDaLetra(campo);
}

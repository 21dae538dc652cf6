/*
 * Leaves the outcome of a several-line reading in fpUltimoPesoLido, -9 when the reading raises a
 * standard exception, and logs the reply either way.
 */
#include "ZIVoBALToledo2180.h"

TZIVoBALToledo2180::TZIVoBALToledo2180(QObject* AOwner) : TZIVoBALClass(AOwner)
{
    fpModeloStr = QStringLiteral("Toledo 2180");
}

void TZIVoBALToledo2180::LeSerial(int MillisecTimeOut)
{
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    try {
        fpUltimoPesoLido = LeLinhasEstaveis(5, MillisecTimeOut);
    } catch (const std::exception&) {
        fpUltimoPesoLido = -9;
    }
    LogResultado(fpUltimaResposta);
}

double TZIVoBALToledo2180::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    const qsizetype acento = aResposta.indexOf('`');
    if (acento < 0)
        return 0;
    // The sixth character is the decimal: "`012345" becomes "01234.5", read as 1234.5.
    const QByteArray digitos = aResposta.mid(acento + 1, 6);
    double peso = 0;
    return LeNumero(TrocaSeparadores(digitos.left(5) + '.' + digitos.mid(5)), peso) ? peso : 0;
}

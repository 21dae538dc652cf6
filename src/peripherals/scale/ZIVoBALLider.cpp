/*
 * Cuts one packet out of what the scale sends by itself and decodes it by its closing letter;
 * LePeso polls without sending requests.
 */
#include "ZIVoBALLider.h"

TZIVoBALLider::TZIVoBALLider(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Lider"); }

double TZIVoBALLider::LePeso(int MillisecTimeOut) { return AguardarRespostaPeso(MillisecTimeOut, false); }

void TZIVoBALLider::LeSerial(int MillisecTimeOut)
{
    LeResposta(MillisecTimeOut);
    LogResultado(fpUltimaResposta, " , Resposta: ");
}

double TZIVoBALLider::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    const QByteArray minusculas = aResposta.toLower();
    // "I" STX is looked for only when there is no "E" STX, so a settled weight wins over a later
    // unstable packet.
    qsizetype p = minusculas.lastIndexOf(QByteArray("e") + STX);
    if (p < 0)
        p = minusculas.lastIndexOf(QByteArray("i") + STX);
    QByteArray texto = aResposta;
    if (p >= 0) {
        texto.truncate(p + 2);
        // The last SOH before the chosen end starts the packet, which drops older packets in front
        // of it.
        const qsizetype soh = texto.lastIndexOf(SOH);
        if (soh >= 0)
            texto.remove(0, soh);
    }
    if (texto.startsWith(SOH))
        texto.remove(0, 1);
    if (texto.endsWith(STX))
        texto.chop(1);
    // Blanks become zeros so that padding cannot break the number: "  1.25E" turns into "001.25E".
    texto = TrocaSeparadores(texto.replace(' ', '0'));
    if (texto.isEmpty())
        return 0;
    switch (texto.back()) {
    case 'E':
    case 'e': {
        double peso = 0;
        return LeNumero(texto.chopped(1), peso) ? peso : 0;
    }
    case 'I':
    case 'i': return -1;
    default: return 0;
    }
}

/*
 * Cuts the weight out of a reply in one of two layouts, the labelled one tried first, and gives 0
 * when neither is there.
 */
#include "ZIVoBALUranoPOP.h"

#include "Relogio.h"

TZIVoBALUranoPOP::TZIVoBALUranoPOP(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Urano"); }

double TZIVoBALUranoPOP::LePeso(int MillisecTimeOut)
{
    // The caller gets -1 if the read stores nothing.
    fpUltimoPesoLido = -1;
    SolicitarPeso();
    Dorme(600);
    LeSerial(MillisecTimeOut);
    return fpUltimoPesoLido;
}

double TZIVoBALUranoPOP::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    QByteArray campo;
    const qsizetype p = aResposta.indexOf("PESO L:");
    if (p >= 0) {
        const QByteArray trecho = aResposta.mid(p, 16);
        const int a = int(trecho.indexOf(':')) + 1;
        const int g = int(trecho.indexOf('g')) + 1;
        campo = Copia(trecho, a + 2, g - 2 - (a + 2) + 1);
    } else {
        const qsizetype k = aResposta.indexOf("kg");
        if (k < 0)
            return 0;
        // The cut leaves out the character just before "kg": "  1,234 kg" gives " 1,234".
        campo = Copia(aResposta, int(k) + 1 - 7, 6);
    }
    return DecodificaPeso(TrocaSeparadores(campo), 1000, "IN");
}

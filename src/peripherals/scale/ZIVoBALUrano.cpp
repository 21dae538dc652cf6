#include "ZIVoBALUrano.h"

TZIVoBALUrano::TZIVoBALUrano(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Urano"); }

double TZIVoBALUrano::LePeso(int MillisecTimeOut) { return AguardarRespostaPeso(MillisecTimeOut, true); }

double TZIVoBALUrano::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    int a = int(aResposta.indexOf(':')) + 1;
    if (a == 0)
        a = int(aResposta.indexOf("N0")) + 1;
    const int peso = int(aResposta.indexOf("PESO")) + 1;
    QByteArray campo;
    if (peso > 0 && Caractere(aResposta, peso - 2) == ' ')
        campo = "I";
    else if (Caractere(aResposta, a + 1) == '-')
        campo = "N";
    else
        campo = aResposta;
    if (campo.size() > 1) {
        const int g = int(campo.indexOf('g')) + 1;
        // In ": 1,234 kg" the ":" is at 1 and the "g" at 10, so six characters from 3 are taken:
        // "1,234 ".
        campo = Copia(campo, a + 2, g - 2 - (a + 2) + 1);
    }
    return DecodificaPeso(TrocaSeparadores(campo), 1000, "IN");
}

/*
 * Decodes a field in hundredths, "001250" being 12.5; when it is no number, the whole reply's
 * first letter gives the status.
 */
#include "ZIVoBALAlfa.h"

TZIVoBALAlfa::TZIVoBALAlfa(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Alfa"); }

double TZIVoBALAlfa::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    const QByteArray campo = Copia(aResposta.left(10), 5, 6);
    if (campo.isEmpty())
        return 0;
    double peso = 0;
    return LeValor(TrocaSeparadores(campo), 100, peso) ? peso : StatusDaLetra(aResposta);
}

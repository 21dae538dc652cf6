/*
 * Reads a weight from a fixed place in the reply and answers 0 when the reply holds no STX.
 */
#include "ZIVoBALToledo9091_8530_8540.h"

TZIVoBALToledo9091_8530_8540::TZIVoBALToledo9091_8530_8540(QObject* AOwner) : TZIVoBALClass(AOwner)
{
    fpModeloStr = QStringLiteral("Toledo 9091 8530 8540");
}

double TZIVoBALToledo9091_8530_8540::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (!aResposta.contains(STX))
        return 0;
    const QByteArray gramas = Copia(aResposta, Caractere(aResposta, 4) != ' ' ? 4 : 5, 6);
    double peso = 0;
    // A field with a separator is refused; "001234" gives 1.234.
    return !gramas.contains(',') && !gramas.contains('.') && LeValor(gramas, 1000, peso) ? peso : 0;
}

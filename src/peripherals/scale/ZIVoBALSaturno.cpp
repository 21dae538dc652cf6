/*
 * Restores the digits of a field that ends at a letter and decodes it as kg.
 */
#include "ZIVoBALSaturno.h"

TZIVoBALSaturno::TZIVoBALSaturno(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Saturno"); }

double TZIVoBALSaturno::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    const QByteArray maiusculas = aResposta.toUpper();
    qsizetype fim = maiusculas.indexOf('E');
    if (fim < 0)
        fim = maiusculas.indexOf('O');
    if (fim < 0)
        return 0;
    QByteArray campo = aResposta.left(fim);
    // B1h B2h becomes "12"; bytes outside the range, such as a separator, stay.
    for (char& c : campo)
        if (uchar(c) >= 0xB0 && uchar(c) <= 0xB9)
            c = char('0' + (uchar(c) - 0xB0));
    return DecodificaPeso(campo, 1);
}

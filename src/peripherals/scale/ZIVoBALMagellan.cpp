/*
 * Sends its own request letter and tells two reply forms apart by length: up to 20 bytes the field
 * is framed, above that it has a fixed place.
 */
#include "ZIVoBALMagellan.h"

#include "Formatacao.h"

TZIVoBALMagellan::TZIVoBALMagellan(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Magellan"); }

void TZIVoBALMagellan::SolicitarPeso() { EnviaSolicitacao("W"); }

double TZIVoBALMagellan::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    QByteArray campo;
    if (aResposta.size() <= 20) {
        // Without STX the field starts at the first byte.
        const qsizetype inicio = aResposta.indexOf(STX) + 1;
        qsizetype fim = aResposta.indexOf(ETX, inicio);
        if (fim < 0)
            fim = aResposta.indexOf(CR, inicio);
        campo = aResposta.mid(inicio, fim < 0 ? -1 : fim - inicio).trimmed();
    } else {
        // The length check guarantees index 8. Nothing here sets the divisor back: "001250" is
        // 1.25 before the flag and 12.5 afterwards, in short replies too.
        if (uchar(aResposta[8]) & 0x08)
            fpDecimais = 100;
        campo = Copia(aResposta, 3, 6).trimmed();
    }
    if (campo.isEmpty())
        return 0;
    campo.replace('.', char(FormatoBrasil().DecimalSeparator.unicode()));
    return DecodificaPeso(campo, fpDecimais);
}

/*
 * Sends its own request letter and decodes the first line only; a reply without LF counts as 0.
 */
#include "ZIVoBALMagna.h"

TZIVoBALMagna::TZIVoBALMagna(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("Magna"); }

void TZIVoBALMagna::SolicitarPeso() { EnviaSolicitacao("P"); }

double TZIVoBALMagna::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    const qsizetype lf = aResposta.indexOf(LF);
    if (lf < 0)
        return 0;
    const QByteArray linha = aResposta.left(lf);
    const qsizetype inicio = qMax<qsizetype>(linha.indexOf(' '), 0);
    const qsizetype k = linha.indexOf('k');
    // Without a "k" the line's last character is left out, which keeps a CR before the LF from
    // spoiling the number.
    const qsizetype fim = k >= 0 ? k : linha.size() - 1;  // exclusive
    QByteArray campo = linha.mid(inicio, fim - inicio);
    if (campo.isEmpty())
        return 0;
    campo = TrocaSeparadores(campo);
    double peso = 0;
    if (campo.size() <= 10) {
        if (LeValor(campo, 1000, peso))
            return peso;
    } else if (LeNumero(campo.left(6), peso)) {
        return peso / 1000;
    }
    return StatusDaLetra(campo, "N");
}

/*
 * Turns a reply into one number that carries both weight and state: the second line is checked by
 * length and STX, then its third character negates the weight or replaces it by -10. Zero answers
 * an empty reply or an unusable second line, while a reply with fewer than two lines raises.
 */
#include "ZIVoBALToledo2090.h"

#include "Exception.h"

#include <QList>

namespace {
// The lines of a reply split at CR, LF or CR LF; a final line end adds no empty line.
QList<QByteArray> Linhas(const QByteArray& Texto)
{
    QList<QByteArray> linhas;
    QByteArray linha;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const char c = Texto[i];
        // CR LF counts as one end, but an empty line between two ends is kept: "A\r\n\rB" gives
        // "A", "" and "B".
        if (c == '\r' || c == '\n') {
            linhas << linha;
            linha.clear();
            if (c == '\r' && i + 1 < Texto.size() && Texto[i + 1] == '\n')
                ++i;
        } else {
            linha += c;
        }
    }
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}
}  // namespace

TZIVoBALToledo2090::TZIVoBALToledo2090(QObject* AOwner) : TZIVoBALClass(AOwner)
{
    fpModeloStr = QStringLiteral("Toledo 2090");
}

void TZIVoBALToledo2090::SolicitarPeso() { EnviaSolicitacao(QByteArray(1, ENQ), false); }

double TZIVoBALToledo2090::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    const QList<QByteArray> linhas = Linhas(aResposta);
    if (linhas.size() < 2)
        throw Exception(QStringLiteral("Resposta da balança sem a linha do peso"));
    const QByteArray& linha = linhas[1];
    if ((linha.size() != 16 && linha.size() != 17) || (Caractere(linha, 1) != STX && Caractere(linha, 2) != STX))
        return 0;
    const QByteArray campo = TrocaSeparadores(Copia(linha, 5, 7));
    double peso = 0;
    // The field is judged before the state letter, so an unreadable one gives 0 even on a line
    // marked S. The line's length picks the divisor.
    if (campo.isEmpty() || !LeValor(campo, linha.size() == 16 ? 1000 : 100, peso))
        return 0;
    switch (Caractere(linha, 3)) {
    case 'r':
    case 'R': return -peso;
    case 's':
    case 'S': return -10;
    default: return peso;
    }
}

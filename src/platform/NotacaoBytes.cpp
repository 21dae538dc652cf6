/*
 * Turns a settings text into bytes in one pass: NotacaoParaBytes cuts and splits it, PecaParaBytes
 * encodes each piece.
 */
#include "NotacaoBytes.h"

#include "CodePage.h"

namespace {
QByteArray PecaParaBytes(const QString& Peca)
{
    // A lone "#" carries no number, so it stays text.
    if (Peca.size() > 1 && Peca[0] == u'#') {
        bool todosDigitos = true;
        for (qsizetype i = 1; i < Peca.size(); ++i)
            todosDigitos = todosDigitos && Peca[i] >= u'0' && Peca[i] <= u'9';
        if (todosDigitos) {
            bool ok = false;
            const qlonglong valor = Peca.mid(1).toLongLong(&ok);
            // "#256", or a number too long for qlonglong, falls through and is encoded as text.
            if (ok && valor <= 255)
                return QByteArray(1, char(valor));
        }
    }
    return CodificaPagina(Peca, cpSistema);
}
}  // namespace

QByteArray NotacaoParaBytes(const QString& Notacao)
{
    QString texto = Notacao;
    const qsizetype comentario = texto.indexOf(QLatin1String(" | "));
    if (comentario >= 0)
        texto.truncate(comentario);
    texto = texto.trimmed();

    QByteArray resultado;
    QString peca;
    for (const QChar c : texto) {
        // A comma separates only after a non-empty piece: "a,,b" gives "a" and then ",b".
        if (c == u',' && !peca.isEmpty()) {
            resultado += PecaParaBytes(peca);
            peca.clear();
        } else {
            peca += c;
        }
    }
    if (!peca.isEmpty())
        resultado += PecaParaBytes(peca);
    return resultado;
}

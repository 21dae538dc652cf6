/*
 * Reads label fields by position: a letter in the mask marks which label characters belong to its
 * field. SetCodificacao stores the mask unchecked; Desmembrar tests mask and label, refills the
 * results and lets a unit price derive weight or total.
 */
#include "ZIVoInStore.h"

#include "Exception.h"
#include "Formatacao.h"
#include "ZIVoValidador.h"

namespace {
bool SoDigitos(const QString& Texto)
{
    // Only ASCII digits pass, unlike QChar::isDigit; an empty text counts as all digits.
    for (const QChar c : Texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The label's characters under the field of Letra, or empty when the mask lacks it.
QString Campo(const QString& Mascara, const QString& Etiqueta, QChar Letra)
{
    const qsizetype inicio = Mascara.indexOf(Letra);
    if (inicio < 0)
        return QString();
    return Etiqueta.mid(inicio, Mascara.count(Letra));
}
}  // namespace

TZIVoInStore::TZIVoInStore(QObject* AOwner) : QObject(AOwner) {}

void TZIVoInStore::SetCodificacao(const QString& Valor)
{
    FCodificacao = Valor;
    const qsizetype c = Valor.indexOf(u'C');
    fPrefixo = c < 0 ? QString() : Valor.left(c);
}

void TZIVoInStore::ZerarDados()
{
    fCodigo.clear();
    fDV.clear();
    fPeso = 0;
    fTotal = 0;
}

void TZIVoInStore::Desmembrar(const QString& pCodigoEtiqueta)
{
    if (FCodificacao.size() < 13)
        throw Exception(QStringLiteral("Codificação inválida!"));
    if (pCodigoEtiqueta.size() < 13)
        throw Exception(QStringLiteral("Código EAN13 inválido!"));
    // Labels longer than 13 pass the test above and stop here. ValidarGTIN returns an empty text
    // for a valid code.
    if (pCodigoEtiqueta.size() != 13 || !SoDigitos(pCodigoEtiqueta) || !ValidarGTIN(pCodigoEtiqueta).isEmpty())
        throw Exception(QStringLiteral("Digito verificador do código EAN13 inválido!"));

    ZerarDados();
    if (FCodificacao.contains(u'C'))
        fCodigo = Campo(FCodificacao, pCodigoEtiqueta, u'C');
    // Weight digits are thousandths: "01250" gives 1.25.
    if (FCodificacao.contains(u'P'))
        fPeso = StrToFloatDef(Campo(FCodificacao, pCodigoEtiqueta, u'P'), 0) / 1000;
    // Total digits are hundredths: "001299" gives 12.99.
    if (FCodificacao.contains(u'T'))
        fTotal = StrToFloatDef(Campo(FCodificacao, pCodigoEtiqueta, u'T'), 0) / 100;

    if (OnGetPrecoUnitario) {
        double preco = 0;
        OnGetPrecoUnitario(fCodigo, preco);
        // At price 10, weight 1.25 gives total 12.5, replacing a total from the label; total 12.5
        // without weight gives 1.25.
        if (preco > 0) {
            if (fPeso > 0)
                fTotal = preco * fPeso;
            if (fTotal > 0 && fPeso == 0)
                fPeso = fTotal / preco;
        }
    }
    fDV = pCodigoEtiqueta.right(1);
}

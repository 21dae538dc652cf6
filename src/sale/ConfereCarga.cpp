#include "ConfereCarga.h"

#include "AliquotasController.h"
#include "Biblioteca.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "ProdutoVO.h"

namespace ConfereCarga {

QString Motivo(const TProdutoVO* Produto, double Quantidade, Currency Unitario, Currency Total)
{
    if (!Produto || Produto->Id == 0)
        return QStringLiteral("produto não cadastrado");
    const QString aliquota = Produto->ECFICMS.trimmed();
    if (aliquota.isEmpty())
        return QStringLiteral("produto sem alíquota de ICMS");
    if (!TAliquotasController::LocalizaAliquota(aliquota))
        return QStringLiteral("alíquota %1 não cadastrada na impressora fiscal").arg(aliquota);
    if (Produto->DescricaoPDV.trimmed().isEmpty())
        return QStringLiteral("produto sem descrição");
    if (Produto->UnidadeProduto.trimmed().isEmpty())
        return QStringLiteral("produto sem unidade");
    // The quantity as its shortest decimal text: what the printer would be sent.
    const QString quantidade = FloatToStr(Quantidade);
    double lida = 0;
    if (!TryNumeroDigitado(quantidade, lida) || Quantidade <= 0 || Quantidade > 9999 ||
        DecimaisDigitados(quantidade) > Biblioteca::gDecimaisQuantidade)
        return QStringLiteral("quantidade inválida (%1)").arg(quantidade);
    if (Produto->PodeFracionarUnidade == QLatin1String("N") && DecimaisDigitados(quantidade) > 0)
        return QStringLiteral("quantidade fracionada (%1) de produto vendido por %2")
            .arg(quantidade, Produto->UnidadeProduto.trimmed());
    if (Unitario <= Currency())
        return QStringLiteral("preço zerado ou negativo (%1)").arg(FormatCurr(QStringLiteral("0.00##"), Unitario));
    if (Total <= Currency())
        return QStringLiteral("total zerado ou negativo (%1)").arg(FormatCurr(QStringLiteral("0.00##"), Total));
    return QString();
}

QString Recusa(const QString& Documento, int Item, const QString& Codigo, const QString& Motivo)
{
    return QStringLiteral("%1: o item %2 (código %3) não pode ser vendido: %4.\nNada foi impresso; o documento "
                          "continua pendente na retaguarda.")
        .arg(Documento)
        .arg(Item)
        .arg(Codigo.trimmed().isEmpty() ? QStringLiteral("sem código") : Codigo.trimmed(), Motivo);
}

Currency ValorDoDocumento(double Valor)
{
    return ArredondaDecimais(Currency::FromDouble(Valor), 2, raMeioAcima);
}

}  // namespace ConfereCarga

/*
 * Judges whether a document's items, discount and surcharge can be sold, and works out what the
 * coupon will charge for each item. Motivo and MotivoDoDocumento return an empty string for a yes
 * or the reason for a no, which Recusa and RecusaDocumento wrap into the full message. Gross
 * totals of items and scale labels come from TotalNaImpressora, so discounts are measured against
 * the printer's own rounding rather than plain arithmetic.
 */
#include "ConfereCarga.h"

#include "AliquotasController.h"
#include "Biblioteca.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "ProdutoVO.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace ConfereCarga {

namespace {
Q_LOGGING_CATEGORY(lcConfereCarga, "pdv.carga.confere")
}

// The first failing check gives the reason. The null test must stay first, since the later checks
// read Produto.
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
    // Decimals are counted on the text, not on the binary value: with three decimals kept, 1.234
    // passes and 1.2345 is refused.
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
    // Above quantity x price the printer cannot charge it: a surcharge per item is no
    // document's.
    const Currency produto = Unitario * Quantidade;
    // FromRaw counts ten-thousandths, so 100 is one cent. For 3 x 1.99 = 5.97, a total of 5.98 is
    // refused while 5.9799 passes.
    if (Total - produto >= Currency::FromRaw(100))
        return QStringLiteral("total %1 maior que quantidade x preço (%2 x %3 = %4)")
            .arg(FormatCurr(QStringLiteral("#,##0.00##"), Total), quantidade,
                 FormatCurr(QStringLiteral("#,##0.00##"), Unitario), FormatCurr(QStringLiteral("#,##0.00##"), produto));
    return QString();
}

double TTotalItem::Taxa() const
{
    return Bruto > Currency() ? Desconto.ToDouble() / Bruto.ToDouble() * 100 : 0;
}

Currency TotalNaImpressora(double Quantidade, Currency Unitario)
{
    // The cut is computed first so that it stands when there is no data module or the printer call
    // throws: 0.333 x 2.99 = 0.99567 gives 0.99.
    double total = TruncaDecimais(Unitario.ToDouble() * Quantidade, 2);
    try {
        if (FDataModule)
            total = FDataModule->ZIVoECF->CalculaTotalItem(Unitario.ToDouble(), Quantidade, 2, u' ');
    } catch (const std::exception& e) {
        qCWarning(lcConfereCarga) << "total do item pela regra da impressora:" << e.what();
    }
    return ArredondaDecimais(Currency::FromDouble(total), 2, raMeioPar);
}

TTotalItem TotalDoItem(double Quantidade, Currency Unitario, double Total)
{
    TTotalItem t;
    t.Bruto = TotalNaImpressora(Quantidade, Unitario);
    const Currency total = ValorDoDocumento(Total);
    // For 3 x 3.33 = 9.99, a Total of 9.00 gives a discount of 0.99 and 9.00 net; a Total of 10.00
    // leaves the discount at zero and 9.99 net.
    if (total < t.Bruto)
        t.Desconto = t.Bruto - total;
    t.Liquido = t.Bruto - t.Desconto;
    return t;
}

TItemEtiqueta ItemDaEtiqueta(Currency Total, Currency Unitario, int Decimais, bool ComAcrescimo)
{
    TItemEtiqueta item;
    // Returns a Quantidade of 0, which the caller must take as nothing to sell; it also keeps the
    // division below away from a zero price.
    if (Unitario <= Currency() || Total <= Currency())
        return item;
    const int decimais = std::clamp(Decimais, 0, 4);
    const double passo = ArredondaDecimais(1.0 / std::pow(10.0, decimais), decimais, raMeioPar);
    const auto naImpressora = [Unitario](double Q) { return TotalNaImpressora(Q, Unitario); };
    double quantidade = ArredondaDecimais(Total.ToDouble() / Unitario.ToDouble(), decimais, raMeioPar);
    // A tiny label can round to no quantity at all: 0.01 at 50.00 with three decimals is 0.0002,
    // raised here to 0.001.
    if (quantidade < passo)
        quantidade = passo;
    // With the cut, a label of 10.00 at 29.99 and three decimals starts at 0.333, which totals
    // 9.98. The loop moves to 0.334, which totals 10.01, and the discount becomes 0.01. With
    // ComAcrescimo the quantity stays 0.333 and the surcharge is 0.02. Rounding after each step
    // keeps binary error from building up in the quantity.
    if (!ComAcrescimo && naImpressora(quantidade) < Total) {
        // Up to the first step whose total reaches the label's (each step adds a price's
        // worth of a step, so a few at most from the rounded quantity).
        while (naImpressora(quantidade) < Total)
            quantidade = ArredondaDecimais(quantidade + passo, decimais, raMeioPar);
    }
    item.Quantidade = quantidade;
    item.Bruto = naImpressora(quantidade);
    // At most one of the two adjustments is above zero; without ComAcrescimo the loop has already
    // brought Bruto up to Total, so Acrescimo is zero.
    if (item.Bruto > Total)
        item.Desconto = item.Bruto - Total;
    else
        item.Acrescimo = Total - item.Bruto;
    return item;
}

// Three items charged 10.00 allow 9.97. A count below one still holds back one cent.
Currency DescontoMaximo(Currency Itens, int Vivos) { return Itens - Currency::FromRaw(100) * qint64(std::max(Vivos, 1)); }

QString MotivoDoDocumento(double Desconto, double Acrescimo, Currency Itens, int Vivos)
{
    const Currency desconto = ValorDoDocumento(Desconto), acrescimo = ValorDoDocumento(Acrescimo);
    if (desconto < Currency())
        return QStringLiteral("desconto negativo (%1)").arg(FormatCurr(QStringLiteral("#,##0.00"), desconto));
    if (acrescimo < Currency())
        return QStringLiteral("acréscimo negativo (%1)").arg(FormatCurr(QStringLiteral("#,##0.00"), acrescimo));
    // The surcharge offsets the discount before the limit applies: on three items of 10.00 in all,
    // a discount of 10.05 with a surcharge of 0.10 nets 9.95 and passes. With no live items the
    // limit is not checked.
    const Currency liquido = desconto - acrescimo;
    if (Vivos > 0 && liquido > DescontoMaximo(Itens, Vivos))
        return QStringLiteral("desconto de %1 sobre itens de %2 (no máximo %3, um centavo por item)")
            .arg(FormatCurr(QStringLiteral("#,##0.00"), liquido), FormatCurr(QStringLiteral("#,##0.00"), Itens),
                 FormatCurr(QStringLiteral("#,##0.00"), DescontoMaximo(Itens, Vivos)));
    return QString();
}


namespace {
const QString NadaImpresso = QStringLiteral("\nNada foi impresso; o documento continua pendente na retaguarda.");
}

// Codigo and Motivo go into one arg call so that a percent sign and digit inside the code is not
// taken as the place for the reason.
QString Recusa(const QString& Documento, int Item, const QString& Codigo, const QString& Motivo)
{
    return QStringLiteral("%1: o item %2 (código %3) não pode ser vendido: %4.")
               .arg(Documento)
               .arg(Item)
               .arg(Codigo.trimmed().isEmpty() ? QStringLiteral("sem código") : Codigo.trimmed(), Motivo) +
           NadaImpresso;
}

QString RecusaDocumento(const QString& Documento, const QString& Motivo)
{
    return QStringLiteral("%1 não pode ser vendido: %2.").arg(Documento, Motivo) + NadaImpresso;
}

Currency ValorDoDocumento(double Valor)
{
    // Half up, unlike the half-even step in TotalNaImpressora: 0.125 becomes 0.13 here and would
    // become 0.12 there.
    return ArredondaDecimais(Currency::FromDouble(Valor), 2, raMeioAcima);
}

}  // namespace ConfereCarga

// The virtual printer's documents: the fiscal coupon, non-fiscal receipts, management
// reports, linked vouchers and the day's readings.

#include "ZIVoECFVirtual.h"
#include "ZIVoECFVirtualInterno.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using ZIVoECFDocumento::Arredonda2;
using namespace ZIVoECFVirtualInterno;

// ---------------------------------------------------------------------------
// Documents

namespace {
// The amount of the kind Tipo of a pair of state keys ("TotalDescontos" and
// "TotalDescontosISSQN" ...): 'S' the ISSQN one.
double& DoTipo(QChar Tipo, double& ICMS, double& ISSQN) { return Tipo == u'S' ? ISSQN : ICMS; }

// Every line feed of a printed observation as CR LF.
QByteArray ComCRLF(QByteArray Texto) { return Texto.replace("\n", "\r\n"); }

// Has no closing punctuation because VendeItem and SubtotalizaCupom append their own ending.
const QString EstadoNaoVenda = QStringLiteral("O Estado nao é \"VENDA\"");
const QString EstadoNaoLivre = QStringLiteral("O Estado não é \"LIVRE\"");
}  // namespace

// An empty list gets its own message, so the range error is raised only when there are items to
// choose from.
TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClass::ItemVendido(int NumItem) const
{
    const TZIVoECFVirtualClassItensCupom* itens = fpCupom->Itens();
    if (itens->isEmpty())
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));
    if (NumItem < 1 || NumItem > itens->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    return itens->Objects(NumItem - 1);
}

// NumItem is passed by reference: 0 stands for the last item and is replaced by its real number,
// which callers then use in messages and in calls on fpCupom. With three items 0 becomes 3; with
// none it stays 0 and ItemVendido raises.
TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClass::ItemDoCupomAberto(int& NumItem)
{
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda);
    if (NumItem == 0)
        NumItem = fpCupom->Itens()->Count();
    return ItemVendido(NumItem);
}

// Falls back to 'T' for a negative position or one without a rate, so the callers can always pick
// one total of an ICMS/ISSQN pair.
QChar TZIVoECFVirtualClass::TipoAliquota(int Posicao) const
{
    const TZIVoECFAliquota* a = Posicao >= 0 ? AliquotaNaPosicao(Posicao) : nullptr;
    return a ? a->Tipo() : QChar(u'T');
}

// Valor is signed. The result is rounded and never goes below zero: 10.00 with -12.00 gives 0. A
// position without a rate is ignored without an error.
void TZIVoECFVirtualClass::SomaTotalAliquota(int Posicao, double Valor)
{
    if (TZIVoECFAliquota* a = Posicao >= 0 ? AliquotaNaPosicao(Posicao) : nullptr)
        a->SetTotal(std::max(0.0, Arredonda2(a->Total() + Valor)));
}

// Has to run before AbreDocumento in the same operation: fpCOOInicial takes the document number
// before that method advances it, and the date test there compares against the day set here.
void TZIVoECFVirtualClass::AbreDia()
{
    Loga(QStringLiteral("AbreDia"));
    fpDiaMovimento = Agora();
    fpCOOInicial = fpNumCupom;
}

void TZIVoECFVirtualClass::AbreDocumento()
{
    Loga(QStringLiteral("AbreDocumento"));
    // By the day: a clock a little behind within the day of movement still works.
    const QDate hoje = Hoje();
    if (hoje < fpDiaMovimento.date())
        throw EZIVoECFErro(QStringLiteral("Erro ! A Data: ") +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), fpDiaMovimento) +
                           QStringLiteral("é maior do que a Data atual: ") +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(hoje, QTime())));
    // Callers such as AbreCupom are already inside AlteraEstado when they get here, so it has to
    // accept nested calls.
    AlteraEstado([&] {
        // The number advances before the hook runs, so AoAbrirDocumento sees the new document's
        // number, and the state is saved with it.
        ++fpNumCupom;
        fpCOOFinal = fpNumCupom;
        AoAbrirDocumento();
        GravaArqINI();
    });
}

// Closes the coupon, and non-fiscal receipts through FechaNaoFiscal. The records in fpCupom are
// deliberately not cleared: CancelaCupom needs them to reverse the last coupon, and
// AbreCupomVinculado reads its payments.
void TZIVoECFVirtualClass::FechaDocumento(const QByteArray& Observacao, int IndiceBMP)
{
    const QByteArray observacao = ComCRLF(Observacao);
    AlteraEstado([&] {
        MarcaConsumidorEnviado();
        AoFecharDocumento(observacao, IndiceBMP);
        // Set after the hook, so AoFecharDocumento still sees the state the document was in while
        // open.
        fpEstado = estLivre;
        GravaArqINI();
    });
}

// ---- the fiscal coupon

void TZIVoECFVirtualClass::AbreCupom()
{
    LogaComando(QStringLiteral("AbreCupom"));
    // Tested before anything changes: a refusal keeps the previous coupon's records, which the
    // Clear below discards.
    TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        fpEstado = estVenda;
        ++fpNumCCF;
        MarcaConsumidorEnviado();
        // Comes last because it writes the state file, which must already hold the new state and
        // the new fpNumCCF.
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                     double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                     const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                     const QString& DescontoAcrescimo, int CodDepartamento)
{
    LogaComando(QStringLiteral("VendeItem"));
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda + QStringLiteral(" Cupom não Aberto"));
    if (Qtd <= 0 || ValorUnitario <= 0 || Descricao.isEmpty() || Codigo.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Erro. Parâmetros inválidos."));
    // Looked up before AlteraEstado, so an unknown rate is refused before the item or any counter
    // is touched.
    TZIVoECFAliquota* aliquota = AchaICMSIndice(AliquotaECF);
    if (!aliquota)
        throw EZIVoECFErro(QStringLiteral("Aliquota ") + AliquotaECF + QStringLiteral(" Inválida"));

    AlteraEstado([&] {
        // The item enters with no adjustment; one given by the caller is applied afterwards by
        // DescontoAcrescimoItemAnterior, so the limits and totals of discounts are handled in one
        // place.
        TZIVoECFVirtualClassItemCupom* item =
            fpCupom->VendeItem(Codigo, Descricao, Qtd, ValorUnitario, 0, *aliquota, Unidade, CodDepartamento);
        const double bruto = item->TotalBruto();
        // The grand total and gross sales take the gross amount, while the rate's total takes the
        // net one.
        fpGrandeTotal += bruto;
        fpVendaBruta += bruto;
        SomaTotalAliquota(item->AliqPos, item->TotalLiquido());
        AoVenderItem(item);
        // Item number 0 means the item just sold. That method saves the state itself, so only the
        // other branch has to; an adjustment of 0 or less is ignored.
        if (ValorDescontoAcrescimo > 0)
            DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
        else
            GravaArqINI();
    });
}

void TZIVoECFVirtualClass::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo,
                                                         const QString& DescontoAcrescimo,
                                                         const QString& TipoDescontoAcrescimo, int NumItem)
{
    LogaComando(QStringLiteral("DescontoAcrescimoItemAnterior"));
    TZIVoECFVirtualClassItemCupom* item = ItemDoCupomAberto(NumItem);
    // An item takes one adjustment at a time, and the sign of DescAcres tells which kind it
    // already has.
    if (item->DescAcres > 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Acréscimo."));
    if (item->DescAcres < 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Desconto."));

    // Only "D" makes a discount and only "%" a percentage; any other text means a surcharge or an
    // amount in money.
    const bool desconto = DescontoAcrescimo == QLatin1String("D");
    const bool percentual = TipoDescontoAcrescimo == QLatin1String("%");
    const double bruto = item->TotalBruto();
    double porcentagem, valor;
    // Both forms end with an amount and a percentage for the limit test. On a gross of 50.00, 10
    // percent gives 5.00, and an amount of 5.00 gives 10 percent.
    if (percentual) {
        porcentagem = ValorDescontoAcrescimo;
        valor = RoundECF(bruto * ValorDescontoAcrescimo / 100);
    } else {
        // Of a gross total of 0 any amount is more than the whole.
        porcentagem = bruto > 0 ? Arredonda2(ValorDescontoAcrescimo / bruto * 100) : 100;
        valor = RoundECF(ValorDescontoAcrescimo);
    }
    // The limit applies to surcharges as well as discounts. The test runs while valor still has
    // the sign the caller gave it; a discount is negated only afterwards.
    if (porcentagem >= 100)
        throw EZIVoECFErro((desconto ? QStringLiteral("DESCONTO") : QStringLiteral("ACRESCIMO")) +
                           QStringLiteral(" maior do que 99,99%"));
    if (desconto)
        valor = -valor;
    // For an amount in money the percentage served only the limit test; AoDarDescontoItem receives
    // 0 and finds the amount in the item.
    if (!percentual)
        porcentagem = 0;

    AlteraEstado([&] {
        // Sets item->DescAcres, so it has to come before the hook, which is handed the item.
        fpCupom->DescAcresItem(NumItem, valor);
        const QChar tipo = TipoAliquota(item->AliqPos);
        if (valor >= 0) {
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) += valor;
            fpGrandeTotal += valor;
            fpVendaBruta += valor;
        } else {
            double& descontos = DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN);
            // valor is negative here, so subtracting it raises the total, which is kept positive:
            // 3.00 with valor -5.00 becomes 8.00. The grand total and gross sales do not move for
            // a discount.
            descontos = std::max(0.0, descontos - valor);
        }
        SomaTotalAliquota(item->AliqPos, valor);
        AoDarDescontoItem(item, porcentagem);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    LogaComando(QStringLiteral("CancelaDescontoAcrescimoItem"));
    TZIVoECFVirtualClassItemCupom* item = ItemDoCupomAberto(NumItem);
    if (item->DescAcres == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") não possui Desconto ou Acréscimo."));

    AlteraEstado([&] {
        // The copy is needed because the field is zeroed two lines below while the totals are
        // still to be corrected.
        const double descAcres = item->DescAcres;
        fpCupom->CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
        // Must follow the call on fpCupom, which reads DescAcres to correct its totals and refuses
        // an item where it is 0.
        item->DescAcres = 0;
        const QChar tipo = TipoAliquota(item->AliqPos);
        if (descAcres < 0) {
            double& descontos = DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN);
            // descAcres is negative here: a total of 8.00 with -5.00 goes back to 3.00, and the
            // rate's total below regains the 5.00.
            descontos = std::max(0.0, descontos + descAcres);
        } else {
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= descAcres;
            fpGrandeTotal -= descAcres;
            fpVendaBruta -= descAcres;
        }
        SomaTotalAliquota(item->AliqPos, -descAcres);
        AoCancelarDescontoItem(item, TipoAcrescimoDesconto);
        GravaArqINI();
    });
}

// Unlike the discount methods, this takes the number as given: 0 is out of range and does not mean
// the last item.
void TZIVoECFVirtualClass::CancelaItemVendido(int NumItem)
{
    LogaComando(QStringLiteral("CancelaItemVendido"));
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda);
    TZIVoECFVirtualClassItemCupom* item = ItemVendido(NumItem);
    if (item->Qtd == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já foi cancelado."));

    AlteraEstado([&] {
        // Runs before any change, so the hook can still read the item's quantity and amounts.
        AoCancelarItem(NumItem);
        // All four values are read before fpCupom->CancelaItem zeroes Qtd and DescAcres.
        const double liquido = item->TotalLiquido();
        const double bruto = item->TotalBruto();
        const double descAcres = item->DescAcres;
        const QChar tipo = TipoAliquota(item->AliqPos);
        // A discount was never charged; a surcharge was.
        const double cancelado = descAcres > 0 ? liquido : bruto;
        fpCupom->CancelaItem(NumItem);
        DoTipo(tipo, fpCuponsCanceladosEmAbertoTotal, fpCuponsCanceladosEmAbertoTotalISSQN) += cancelado;
        if (descAcres < 0)
            DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN) += descAcres;
        else
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= descAcres;
        SomaTotalAliquota(item->AliqPos, -liquido);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    LogaComando(QStringLiteral("SubtotalizaCupom"));
    const TZIVoECFEstado estado = Estado();
    if (estado != estVenda && estado != estNaoFiscal)
        throw EZIVoECFErro(EstadoNaoVenda + QStringLiteral(" Cupom não Aberto"));
    if (Subtotal() <= 0)
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));

    AlteraEstado([&] {
        // Must come first: it fills the two shares read below and the Rateio of each rate total,
        // which the loops at the end depend on.
        fpCupom->SetDescAcresSubtotal(Currency::FromDouble(DescontoAcrescimo));
        fpEstado = estPagamento;
        const double parteICMS = fpCupom->DescAcresSubtotalICMS().ToDouble();
        const double parteISSQN = fpCupom->DescAcresSubtotalISSQN().ToDouble();
        if (DescontoAcrescimo < 0) {
            // The shares of a discount are negative, so subtracting them makes the total grow:
            // -6.00 adds 6.00.
            fpTotalDescontos -= parteICMS;
            fpTotalDescontosISSQN -= parteISSQN;
        } else {
            fpTotalAcrescimos += parteICMS;
            fpTotalAcrescimosISSQN += parteISSQN;
            fpVendaBruta += DescontoAcrescimo;
            fpGrandeTotal += DescontoAcrescimo;
        }
        // The printer's rates take the prorated totals in place of the items' ones.
        if (!fpCupom->Aliquotas()->isEmpty()) {
            for (const TZIVoECFVirtualClassItemCupom* item : *fpCupom->Itens())
                SomaTotalAliquota(item->AliqPos, -item->TotalLiquido());
            for (const TZIVoECFVirtualClassAliquotaCupom* total : *fpCupom->Aliquotas())
                SomaTotalAliquota(total->AliqPos, total->TotalLiquido());
        }
        AoSubtotalizar(MensagemRodape);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                           bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    LogaComando(QStringLiteral("EfetuaPagamento"));
    if (Estado() != estPagamento)
        throw EZIVoECFErro(QStringLiteral("O Estado nao é \"PAGAMENTO\""));
    // Once the amount is covered the only way on is FechaCupom, or a cancellation.
    if (Subtotal() <= TotalPago())
        throw EZIVoECFErro(QStringLiteral("Total pago já foi atingido Cupom deve ser encerrado"));
    TZIVoECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
    if (!forma)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento ") + CodFormaPagto + QStringLiteral(" Inválida"));
    // The method's index doubles as its position in FormasPagamento, which CancelaCupom later uses
    // to find it again, so the two numbers must agree. Position 0 takes the change and is refused
    // as payment, as is an index that is not a number.
    const int posicao = StrToIntDef(forma->Indice(), 0);
    if (posicao <= 0)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento ") + forma->Indice() + u'-' + forma->Descricao() +
                           QStringLiteral(" não pode ser usada para Pagamentos"));

    AlteraEstado([&] {
        TZIVoECFVirtualClassPagamentoCupom* pagamento = fpCupom->EfetuaPagamento(
            Currency::FromDouble(Valor), DecodificarPaginaDeCodigoECF(Observacao), posicao);
        forma->SetTotal(Arredonda2(forma->Total() + pagamento->ValorPago));
        // Change arises only when this payment covers the subtotal. For 42.50 paid with 50.00,
        // 7.50 is added to method 0 and registered as a negative payment, which does not count in
        // TotalPago; an exact or partial payment adds no second record.
        if (fpCupom->SubTotal() <= fpCupom->TotalPago()) {
            const Currency troco = ArredondaDecimais(fpCupom->TotalPago() - fpCupom->SubTotal(), 2, raMeioPar);
            if (troco > Currency()) {
                TZIVoECFFormaPagamento* formaTroco = FormasPagamento()->Objects(0);
                formaTroco->SetTotal(Arredonda2(formaTroco->Total() + troco.ToDouble()));
                fpCupom->EfetuaPagamento(-troco, QStringLiteral("TROCO"), 0);
            }
        }
        // Receives the customer's payment, not the change record that may have been appended after
        // it.
        AoPagar(pagamento);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    LogaComando(QStringLiteral("FechaCupom"));
    if (Estado() != estPagamento)
        throw EZIVoECFErro(QStringLiteral("O Estado nao é \"PAGAMENTO\", não houve SubTotal"));
    // The tolerance absorbs the noise of comparing doubles but stays below a cent: 42.49 paid
    // against 42.50 is still refused.
    if (TotalPago() < Subtotal() - 0.001)
        throw EZIVoECFErro(QStringLiteral("Total Pago é inferior ao Total do Cupom"));
    FechaDocumento(Observacao, IndiceBMP);
}

// The last closed coupon passes because FechaDocumento keeps its records. After a cancellation, a
// management report, an X reading or a Z reduction the lists are empty, so there is nothing left
// to cancel.
void TZIVoECFVirtualClass::VerificaPodeCancelarCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    Loga(QStringLiteral("VerificaPodeCancelarCupom"));
    const TZIVoECFEstado estado = Estado();
    if (fpCupom->Itens()->isEmpty() && fpCupom->CNF()->isEmpty() && estado != estVenda && estado != estNaoFiscal)
        throw EZIVoECFErro(QStringLiteral("Último Documento não é Cupom"));
}

void TZIVoECFVirtualClass::CancelaCupom(int NumCOOCancelar)
{
    LogaComando(QStringLiteral("CancelaCupom"));
    // The number only serves the decision, by the handler or by the check; what gets reversed is
    // the receipt held in fpCupom.
    if (NumCOOCancelar == 0)
        NumCOOCancelar = fpNumCupom;
    // A handler replaces the built-in check instead of adding to it. permite starts as true, so a
    // handler that leaves it alone allows the cancellation.
    if (QuandoCancelarCupom) {
        bool permite = true;
        QuandoCancelarCupom(NumCOOCancelar, fpCupom.get(), permite);
        if (!permite)
            throw EZIVoECFErro(QStringLiteral("Cancelamento não permitido pela aplicação"));
    } else {
        VerificaPodeCancelarCupom(NumCOOCancelar);
    }

    AlteraEstado([&] {
        // Read now because the records are cleared at the end; it decides which counters receive
        // the cancellation.
        const bool naoFiscal = !fpCupom->CNF()->isEmpty();
        const TZIVoECFEstado estado = Estado();
        bool aberto = estado == estVenda || estado == estPagamento || estado == estNaoFiscal;
        if (!aberto)
            ++fpNumCupom;  // the cancellation of a closed coupon is a document of its own
        const int numCupom = fpNumCupom;
        AoCancelarCupom();
        // The hook may advance fpNumCupom itself. An open coupon whose number moved is then
        // counted among the closed ones.
        aberto = aberto && fpNumCupom == numCupom;

        // These already include the share of the subtotal adjustment, and discounts are added back
        // below. Items of 100.00 with 5.00 off one item and 10.00 off the subtotal start at 85.00
        // and end at 100.00; surcharges stay in the amount.
        double subtotalICMS = fpCupom->SubtotalICMS().ToDouble();
        double subtotalISSQN = fpCupom->SubtotalISSQN().ToDouble();
        // Cancelled is the amount before the discounts.
        const double parteICMS = fpCupom->DescAcresSubtotalICMS().ToDouble();
        const double parteISSQN = fpCupom->DescAcresSubtotalISSQN().ToDouble();
        if (fpCupom->DescAcresSubtotal() < Currency()) {
            fpTotalDescontos -= std::abs(parteICMS);
            fpTotalDescontosISSQN -= std::abs(parteISSQN);
            subtotalICMS += std::abs(parteICMS);
            subtotalISSQN += std::abs(parteISSQN);
        } else {
            fpTotalAcrescimos -= parteICMS;
            fpTotalAcrescimosISSQN -= parteISSQN;
        }

        // A rate total holds its items and their prorated share, so reversing it undoes both. Only
        // without rate totals are the items reversed one by one; doing both would take them out
        // twice.
        const bool comTotais = !fpCupom->Aliquotas()->isEmpty();
        for (const TZIVoECFVirtualClassAliquotaCupom* total : *fpCupom->Aliquotas())
            SomaTotalAliquota(total->AliqPos, -total->TotalLiquido());
        for (const TZIVoECFVirtualClassItemCupom* item : *fpCupom->Itens()) {
            // CancelaItemVendido has already taken these out of the totals.
            if (item->Qtd == 0)
                continue;
            if (!comTotais)
                SomaTotalAliquota(item->AliqPos, -item->TotalLiquido());
            const QChar tipo = TipoAliquota(item->AliqPos);
            if (item->DescAcres < 0) {
                DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN) -= std::abs(item->DescAcres);
                DoTipo(tipo, subtotalICMS, subtotalISSQN) += std::abs(item->DescAcres);
            } else if (item->DescAcres > 0) {
                DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= item->DescAcres;
            }
        }

        // Exactly one group of counters receives the cancellation: non-fiscal, cancelled while
        // open, or cancelled after closing.
        if (naoFiscal) {
            ++fpCNFCancelados;
            fpCNFCanceladosTotal += subtotalICMS + subtotalISSQN;
        } else if (aberto) {
            ++fpCuponsCanceladosEmAberto;
            fpCuponsCanceladosEmAbertoTotal += subtotalICMS;
            fpCuponsCanceladosEmAbertoTotalISSQN += subtotalISSQN;
        } else {
            ++fpCuponsCancelados;
            fpCuponsCanceladosTotal += subtotalICMS;
            fpCuponsCanceladosTotalISSQN += subtotalISSQN;
        }

        const TZIVoECFFormasPagamento* formas = FormasPagamento();
        // The change is among these records, at position 0 with a positive amount, so the same
        // subtraction reverses it too. Positions outside the current table are skipped, and no
        // total goes below zero.
        for (const TZIVoECFVirtualClassPagamentoCupom* pagamento : *fpCupom->Pagamentos())
            if (pagamento->PosFPG >= 0 && pagamento->PosFPG < formas->Count()) {
                TZIVoECFFormaPagamento* forma = formas->Objects(pagamento->PosFPG);
                forma->SetTotal(std::max(0.0, Arredonda2(forma->Total() - pagamento->ValorPago)));
            }
        const TZIVoECFComprovantesNaoFiscais* cnfs = ComprovantesNaoFiscais();
        // Items cancelled earlier have Valor 0 and so take nothing more out of their kind's total.
        for (const TZIVoECFVirtualClassCNFCupom* cnf : *fpCupom->CNF())
            if (cnf->PosCNF >= 0 && cnf->PosCNF < cnfs->Count()) {
                TZIVoECFComprovanteNaoFiscal* tipo = cnfs->Objects(cnf->PosCNF);
                tipo->SetTotal(std::max(0.0, Arredonda2(tipo->Total() - cnf->Valor)));
            }

        // Has to follow the loops, which read these records; emptying them also keeps the same
        // coupon from being reversed twice.
        fpCupom->Clear();
        fpEstado = estLivre;
        GravaArqINI();
    });
}

// ---- non-fiscal receipts

void TZIVoECFVirtualClass::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    Q_UNUSED(Endereco);
    LogaComando(QStringLiteral("AbreNaoFiscal"));
    TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        fpEstado = estNaoFiscal;
        AoAbrirNaoFiscal(CPF_CNPJ, Nome, QString());
        // Comes after the state and the hook: it advances the document number and saves the state.
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    LogaComando(QStringLiteral("RegistraItemNaoFiscal"));
    if (Estado() != estNaoFiscal)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal não foi aberto"));
    if (Valor <= 0)
        throw EZIVoECFErro(QStringLiteral("Valor deve ser maior que Zero"));
    TZIVoECFComprovanteNaoFiscal* tipo = AchaCNFIndice(CodCNF);
    if (!tipo)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal ") + CodCNF + QStringLiteral(" Inválido"));
    // Finds the position to store in the record, which later cancellations use as an index. The
    // loop has no end test: it relies on AchaCNFIndice returning an entry of this same list.
    int posicao = 0;
    while (ComprovantesNaoFiscais()->Objects(posicao) != tipo)
        ++posicao;

    AlteraEstado([&] {
        TZIVoECFVirtualClassCNFCupom* item =
            fpCupom->RegistraCNF(Currency::FromDouble(Valor), DecodificarPaginaDeCodigoECF(Obs), posicao);
        tipo->SetTotal(Arredonda2(tipo->Total() + Valor));
        AoRegistrarItemNaoFiscal(item);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::CancelaItemNaoFiscal(int AItem)
{
    const TZIVoECFVirtualClassCNFsCupom* itens = fpCupom->CNF();
    if (AItem < 1 || AItem > itens->Count())
        throw EZIVoECFErro(MsgItem(AItem, ") fora da Faixa."));
    AlteraEstado([&] {
        // Called before the value is zeroed, so the hook can still read it.
        AoCancelarItem(AItem);
        const TZIVoECFVirtualClassCNFCupom* item = itens->Objects(AItem - 1);
        // Copied first because CancelaCNF sets the record's value to 0. The record is not removed,
        // so item remains valid for the lines below.
        const double valor = item->Valor;
        fpCupom->CancelaCNF(AItem);
        fpCNFCanceladosTotal += valor;
        const TZIVoECFComprovantesNaoFiscais* tipos = ComprovantesNaoFiscais();
        if (item->PosCNF >= 0 && item->PosCNF < tipos->Count()) {
            TZIVoECFComprovanteNaoFiscal* tipo = tipos->Objects(item->PosCNF);
            tipo->SetTotal(Arredonda2(tipo->Total() - valor));
        }
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    LogaComando(QStringLiteral("FechaNaoFiscal"));
    FechaDocumento(Observacao, IndiceBMP);
}

void TZIVoECFVirtualClass::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                   const QString& DescricaoFPG, int IndiceBMP)
{
    Q_UNUSED(DescricaoFPG);
    // The closing step is passed as a lambda that captures the arguments by reference, so
    // NaoFiscalSemPagamento has to run it before returning.
    NaoFiscalSemPagamento(Valor, DescricaoCNF, [&] { FechaNaoFiscal(Obs, IndiceBMP); });
}

// ---- management reports and linked vouchers

void TZIVoECFVirtualClass::AbreRelatorioGerencial(int Indice)
{
    LogaComando(QStringLiteral("AbreRelatorioGerencial"));
    const TZIVoECFEstado estado = Estado();
    if (estado != estLivre && estado != estRequerZ && estado != estRequerX)
        throw EZIVoECFErro(EstadoNaoLivre);
    // Any index below 2, negative ones included, means the first report, looked up with a leading
    // zero as "01".
    if (Indice < 2)
        Indice = 1;
    const QString indice = ZerosEsquerdaMinimo(Indice, 2);
    TZIVoECFRelatorioGerencial* relatorio = AchaRGIndice(indice);
    if (!relatorio)
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial ") + indice + QStringLiteral(" Inválido"));

    AlteraEstado([&] {
        ++fpNumGNF;
        ++fpNumGRG;
        ++fpNumCER;
        relatorio->SetContador(relatorio->Contador() + 1);
        // From here on the previous coupon can be neither cancelled nor given a linked voucher,
        // since both need its records.
        fpCupom->Clear();
        // FechaRelatorio decides from this value which state to go back to.
        fpEstadoAntesRelatorio = estado;
        fpEstado = estRelatorio;
        AoAbrirRelatorio(Indice);
        AbreDocumento();
        GravaArqINI();
    });
}

// Only logs the command. Lines of linked vouchers come through here too, by way of
// LinhaCupomVinculado.
void TZIVoECFVirtualClass::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(Linha);
    Q_UNUSED(IndiceBMP);
    LogaComando(QStringLiteral("LinhaRelatorioGerencial"));
}

void TZIVoECFVirtualClass::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFVirtualClass::CortaPapel(bool CorteParcial)
{
    Q_UNUSED(CorteParcial);
    LogaComando(QStringLiteral("CortaPapel"));
}

void TZIVoECFVirtualClass::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                              const QString& CodComprovanteNaoFiscal, double Valor)
{
    LogaComando(QStringLiteral("AbreCupomVinculado"));
    if (Trim(COO).isEmpty())
        throw EZIVoECFErro(QStringLiteral("COO inválido"));
    if (Estado() != estLivre)
        throw EZIVoECFErro(EstadoNaoLivre);
    // The payments are those of the last coupon, kept after it was closed; without them there is
    // nothing to link a voucher to.
    if (fpCupom->Pagamentos()->isEmpty())
        throw EZIVoECFErro(QStringLiteral("Ultimo Documento não é Cupom"));
    const QString coo = ZerosEsquerda(Trim(COO), 6);
    TZIVoECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
    if (!forma)
        throw EZIVoECFErro(QStringLiteral("Posição de Pagamento: ") + CodFormaPagto + QStringLiteral(" inválida"));
    if (!forma->PermiteVinculado())
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + forma->Indice() + u'-' + forma->Descricao() +
                           QStringLiteral(" não permite Vinculado"));
    const TZIVoECFFormasPagamento* formas = FormasPagamento();
    bool utilizada = false;
    // The chosen method must be one the coupon was paid with. Stored positions are checked against
    // the current table before they are used, and the methods are compared by index text.
    for (const TZIVoECFVirtualClassPagamentoCupom* pagamento : *fpCupom->Pagamentos())
        if (pagamento->PosFPG >= 0 && pagamento->PosFPG < formas->Count() &&
            formas->Objects(pagamento->PosFPG)->Indice() == forma->Indice())
            utilizada = true;
    if (!utilizada)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + forma->Descricao() +
                           QStringLiteral(" não foi utilizada no Cupom anterior"));

    AlteraEstado([&] {
        ++fpNumGNF;
        ++fpNumCDC;
        // fpCupom is not cleared here, unlike in the other documents, so a further voucher can
        // still be opened for the same coupon.
        const double subtotal = Subtotal();  // the last coupon's
        fpEstadoAntesRelatorio = estLivre;
        fpEstado = estRelatorio;
        AoAbrirVinculado(coo, forma, CodComprovanteNaoFiscal, subtotal, Valor);
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::FechaRelatorio()
{
    Loga(QStringLiteral("FechaRelatorio"));
    // Returns without an error when no report is open, so it can be called without checking the
    // state first.
    if (Estado() != estRelatorio)
        return;
    AlteraEstado([&] {
        // A report may open in three states: from estRequerX the printer goes back to
        // estBloqueada, from the other two to estLivre.
        fpEstado = fpEstadoAntesRelatorio == estRequerX ? estBloqueada : estLivre;
        AoFecharRelatorio();
        GravaArqINI();
    });
}

// ---- the day

void TZIVoECFVirtualClass::LeituraX()
{
    LogaComando(QStringLiteral("LeituraX"));
    const TZIVoECFEstado estado = Estado();
    // In estRequerX this reading is what the printer is waiting for, so the test for opening a
    // coupon is skipped.
    if (estado != estRequerX)
        TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        ++fpLeiturasX;
        fpEstado = estLivre;
        // Uses the state read on entry, since fpEstado has just been overwritten. The day opens
        // before AbreDocumento, whose date test needs it.
        if (estado == estRequerX)
            AbreDia();  // the first document of the day after a Redução Z
        AoEmitirLeituraX();
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::ReducaoZ(const QDateTime& DataHora)
{
    LogaComando(QStringLiteral("ReducaoZ"));
    const TZIVoECFEstado estado = Estado();
    // Blocks a second reduction on the same day with its own message, ahead of the general state
    // test.
    if (estado == estBloqueada)
        throw EZIVoECFErro(QStringLiteral("Dia já foi fechado. Redução Z já emitida"));
    if (estado != estLivre && estado != estRequerZ)
        throw EZIVoECFErro(EstadoNaoLivre + QStringLiteral(" Cancele o último Documento"));

    AlteraEstado([&] {
        fpCupom->Clear();
        ++fpReducoesZ;
        // Runs before the totals are zeroed below, so the hook can still report the day's figures;
        // only fpReducoesZ has advanced and the receipt is empty.
        AoEmitirReducaoZ(DataHora);
        if (estado == estRequerZ) {
            // The Z of an earlier day: today is a new day of movement at once.
            fpEstado = estLivre;
            fpDiaMovimento = Agora();
        } else {
            fpEstado = estBloqueada;
        }

        // Only the day's figures restart. fpGrandeTotal and the running document numbers, such as
        // fpNumCupom and fpNumCCF, are not in this list and carry on. A new daily total has to be
        // added here, or it would run into the next day.
        fpNumCER = 0;
        fpVendaBruta = 0;
        fpTotalDescontos = 0;
        fpTotalDescontosISSQN = 0;
        fpTotalAcrescimos = 0;
        fpTotalAcrescimosISSQN = 0;
        fpCNFCancelados = 0;
        fpCNFCanceladosTotal = 0;
        fpCuponsCancelados = 0;
        fpCuponsCanceladosTotal = 0;
        fpCuponsCanceladosTotalISSQN = 0;
        fpCuponsCanceladosEmAberto = 0;
        fpCuponsCanceladosEmAbertoTotal = 0;
        fpCuponsCanceladosEmAbertoTotalISSQN = 0;
        for (TZIVoECFAliquota* a : *Aliquotas())
            a->SetTotal(0);
        for (TZIVoECFFormaPagamento* f : *FormasPagamento())
            f->SetTotal(0);
        for (TZIVoECFComprovanteNaoFiscal* c : *ComprovantesNaoFiscais()) {
            c->SetTotal(0);
            c->SetContador(0);
        }
        for (TZIVoECFRelatorioGerencial* r : *RelatoriosGerenciais())
            r->SetContador(0);

        // Opens the day whichever branch ran above; the order matters because AbreDocumento then
        // advances the number and saves everything, the zeroed totals included.
        AbreDia();
        AbreDocumento();
    });
}


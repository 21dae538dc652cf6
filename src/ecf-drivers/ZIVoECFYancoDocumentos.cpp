// The Yanco driver's tables, the fiscal coupon, reports, readings and small operations.

#include "ZIVoECFYanco.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <cmath>

namespace {
// Builds the command texts for the rate and payment tables, the fiscal coupon, reports and memory
// readings, and sends them through EnviaComando. Fields have fixed widths, so each text is padded
// or numbered to the length its command needs. A coupon runs from AbreCupom through VendeItem,
// SubtotalizaCupom and EfetuaPagamento to FechaCupom, and fsEmVenda, fsEmPagamento, fsNumItem and
// the stored paid amount follow it. These are generally updated after the command returns, so a
// command that throws leaves them as they were. Reports choose their command from the printer's
// status.
QByteArray Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }
QByteArray Texto(const QByteArray& Bytes, int Largura) { return CampoTexto(Bytes, Largura); }
}  // namespace

// ---- tables

void TZIVoECFYanco::CarregaAliquotas()
{
    // Asked before the base call, so a failed read throws before the current list is touched.
    const QByteArray r = EnviaComando("2E").left(80);
    TZIVoECFClass::CarregaAliquotas();
    for (int n = 0; n < 13; ++n) {
        // Slot n starts at character 2 + 5n and is four digits of hundredths: the first covers 2
        // to 5, and "1800" gives 18.00. Text that is no number counts as 0 and is skipped below.
        const double valor =
            ArredondaDecimais(StrToIntDef(QString::fromLatin1(Campo(r, 2 + 5 * n, 4)), 0) / 100.0, 2, raMeioAcima);
        if (valor <= 0)
            continue;
        TZIVoECFAliquota* aliq = fpAliquotas->New();
        // The index is the slot number, not the position in the list: with slot 2 empty, the
        // entries are "01" and "03".
        aliq->SetIndice(ZerosEsquerda(n + 1, 2));
        aliq->SetAliquota(valor);
    }
}

void TZIVoECFYanco::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    int i = 0;
    for (TZIVoECFAliquota* aliq : *fpAliquotas)
        aliq->SetTotal(Dinheiro(EnviaComando("34" + ZerosEsquerda(54 + i++, 3).toLatin1())));
}

// Only the first letter is tested, in either case. "T3" gives "03", while a T without a valid
// number gives "00". For other texts the base lookup replaces codigo through its reference
// parameter.
QString TZIVoECFYanco::CodigoAliquota(const QString& Aliquota)
{
    const QString a = Aliquota.toUpper();
    if (a.startsWith(u'F'))
        return QStringLiteral("14");
    if (a.startsWith(u'I'))
        return QStringLiteral("15");
    if (a.startsWith(u'N'))
        return QStringLiteral("16");
    if (a.startsWith(u'T'))
        return ZerosEsquerda(StrToIntDef(a.mid(1), 0), 2);
    QString codigo = Aliquota;
    TZIVoECFClass::AchaICMSAliquota(codigo);
    return codigo;
}

// For texts starting with F, I, N or T a null result does not mean failure: the wire code is
// returned through AliquotaICMS and there is no table entry to point to. Callers must look at the
// argument as well.
TZIVoECFAliquota* TZIVoECFYanco::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QString a = AliquotaICMS.toUpper();
    if (a.startsWith(u'F') || a.startsWith(u'I') || a.startsWith(u'N') || a.startsWith(u'T')) {
        AliquotaICMS = CodigoAliquota(AliquotaICMS);
        return nullptr;
    }
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFYanco::CarregaFormasPagamento()
{
    const QByteArray r = EnviaComando("2E");
    TZIVoECFClass::CarregaFormasPagamento();
    for (int n = 0; n < 30; ++n) {
        // Thirty names of 15 characters start at character 98, so the second begins at 113. Blank
        // and "---" slots are skipped, yet the others keep their slot number as index, which is
        // what a payment later sends.
        const QString nome = Trim(DecodificarPaginaDeCodigoECF(Campo(r, 98 + 15 * n, 15)));
        if (nome.isEmpty() || nome == QLatin1String("---"))
            continue;
        TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
        fpg->SetIndice(ZerosEsquerda(n + 1, 2));
        fpg->SetDescricao(nome);
    }
}

// ---- coupon

void TZIVoECFYanco::AbreCupom()
{
    EnviaComando("130", 40);
    fsNumItem = 1;
    fsEmVenda = true;
}

void TZIVoECFYanco::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const QString&,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    // The quantity travels in a 7-digit field with three decimals, which leaves four digits before
    // the point.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    // Without an open sale known to this object, numbering restarts at 1.
    if (!fsEmVenda)
        fsNumItem = 1;
    // Three digits, a space and at most 26 characters fill the 30-character field exactly; item 7
    // starts with "007 ". The cut comes after encoding, so it counts printer bytes.
    const QByteArray descricao =
        ZerosEsquerda(fsNumItem, 3).toLatin1() + ' ' + CodificarPaginaDeCodigoECF(Descricao).left(26);
    const QByteArray cmd = "14" + Texto(CodificarPaginaDeCodigoECF(Codigo), 13) + Texto(descricao, 30) +
                           CampoNumerico(ValorUnitario, 3, 9) + CampoNumerico(Qtd, 3, 7) +
                           CampoNumerico(ValorUnitario * Qtd, 3, 12) + CodigoAliquota(AliquotaECF).toLatin1() + "0";
    QByteArray desconto;
    // The adjustment is a second command of fixed layout: 12 digits of amount, 4 of percentage,
    // then the kind. Amounts use 0 for a discount and 2 for a surcharge, percentages 1 and 3. A
    // 10% discount is "18", twelve zeros, "1000", "1". Anything but "D" counts as a surcharge, and
    // zero or negative values send nothing.
    if (ValorDescontoAcrescimo > 0) {
        const bool eDesconto = DescontoAcrescimo == QLatin1String("D");
        if (TipoDescontoAcrescimo != QLatin1String("%"))
            desconto = "18" + CampoNumerico(ValorDescontoAcrescimo, 3, 12) + "0000" + (eDesconto ? "0" : "2");
        else
            desconto = "18" + QByteArray(12, '0') + CampoNumerico(ValorDescontoAcrescimo, 2, 4) + (eDesconto ? "1" : "3");
    }
    EnviaComando(cmd, 12);
    // Advanced before the adjustment is sent, because the item is already registered even if the
    // printer then refuses the discount.
    ++fsNumItem;
    fsEmVenda = true;
    if (!desconto.isEmpty())
        EnviaComando(desconto);
}

// The item counter is left alone, so a cancelled number is not given to the next item.
void TZIVoECFYanco::CancelaItemVendido(int NumItem)
{
    EnviaComando("35" + CampoNumerico(QString::number(NumItem), 3) + QByteArray(20, ' '));
}

void TZIVoECFYanco::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // A repeated call must not apply the adjustment twice or reset the amount already paid.
    if (fsEmPagamento)
        return;
    // The sign selects the kind and the amount goes unsigned: -5 sends 5 with a final "0" for
    // discount, +5 ends in "2". With 0 no command is sent and only the local state changes.
    if (DescontoAcrescimo != 0)
        EnviaComando("1B" + CampoNumerico(std::fabs(DescontoAcrescimo), 3, 13) + "0000" +
                     (DescontoAcrescimo < 0 ? "0" : "2"));
    fsEmPagamento = true;
    GravaTotalPago(0);
}

void TZIVoECFYanco::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray&, bool, int)
{
    EnviaComando("15" + CodFormaPagto.toLatin1() + CampoNumerico(Valor, 3, 13), 10);
    // Added only after the printer accepts the payment; rounding at each step keeps binary
    // fractions from building up in the stored total.
    GravaTotalPago(ArredondaDecimais(fsTotalPago + Valor, 2, raMeioAcima));
    fsEmPagamento = true;
}

void TZIVoECFYanco::FechaCupom(const QByteArray& Observacao, int)
{
    QByteArray obs = Observacao;
    // Line breaks are removed without a space in their place, so "A\nB" prints as "AB", and the
    // text then fills one 168-character field.
    obs.replace('\n', "");
    EnviaComando("1600" + Texto(obs, 168), 40);
    fsEmVenda = false;
    fsEmPagamento = false;
    GravaTotalPago(0);
    Device()->Limpar();
}

void TZIVoECFYanco::CancelaCupom(int)
{
    // Status character 11 decides which of the two cancel commands applies, so it is read just
    // before sending.
    EnviaComando(Campo(Status(), 11, 1) == "1" ? "1E" : "1D", 40);
    fsEmVenda = Estado() == estVenda;
    // Payment mode is taken from the printer instead of simply being cleared: while a subtotal
    // remains, the paid amount is kept, otherwise it returns to 0.
    fsEmPagamento = Subtotal() > 0;
    if (!fsEmPagamento)
        GravaTotalPago(0);
}

// ---- other documents

void TZIVoECFYanco::AbreCupomVinculado(const QString&, const QString& CodFormaPagto, const QString&, double)
{
    // Checked first, so an unregistered payment form throws before anything reaches the printer.
    if (!AchaFPGIndice(CodFormaPagto))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + CodFormaPagto + QStringLiteral(" não foi cadastrada."));
    EnviaComando("132", 40);
}

void TZIVoECFYanco::LinhaCupomVinculado(const QByteArray& Linha) { EnviaComando("2B0" + Texto(Linha, 46)); }

void TZIVoECFYanco::AbreRelatorioGerencial(int)
{
    // Character 3 equal to "3" is the state Estado reports as estRequerX; it needs a different
    // command. LeituraX makes the same choice, with a final 1 instead of 0 in its codes.
    if (Campo(Status(), 3, 1) == "3")
        EnviaComando("120", 40);
    else
        EnviaComando("240" + QByteArray(13, ' '), 40);
}

void TZIVoECFYanco::LinhaRelatorioGerencial(const QByteArray& Linha, int) { EnviaComando("2A0" + Texto(Linha, 46)); }

void TZIVoECFYanco::FechaRelatorio()
{
    // With "2" in character 11, which Estado reads as a sale, the document is closed like a coupon
    // in FechaCupom, with a blank message of the same 168 characters.
    if (Campo(Status(), 11, 1) == "2")
        EnviaComando("1600" + QByteArray(168, ' '), 40);
    else
        EnviaComando("2C", 40);
}

void TZIVoECFYanco::LeituraX()
{
    if (Campo(Status(), 3, 1) == "3")
        EnviaComando("121", 40);
    else
        EnviaComando("241" + Texto(CodificarPaginaDeCodigoECF(Operador()), 13), 40);
}

void TZIVoECFYanco::ReducaoZ(const QDateTime&)
{
    EnviaComando("221" + Texto(CodificarPaginaDeCodigoECF(Operador()), 13), 40);
}

void TZIVoECFYanco::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool)
{
    // Both readings share one layout: 12 digits of dates, 8 of reductions and a selector. Here the
    // dates are zeros and the selector is 1, so 10 to 40 sends "00100041" only if the end is 41;
    // for 40 it is "00100040". The allowed time grows with the range: 30 + 10 = 40.
    EnviaComando("28" + QByteArray(12, '0') + CampoNumerico(QString::number(ReducaoInicial), 4) +
                     CampoNumerico(QString::number(ReducaoFinal), 4) + "1",
                 ReducaoFinal - ReducaoInicial + 10);
}

void TZIVoECFYanco::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool)
{
    // The mirror case: real dates, zeros for the reductions and selector 0. From 1 to 31 January
    // the second argument is 30 + 10 = 40.
    EnviaComando("28" + Data6(DataInicial) + Data6(DataFinal) + QByteArray(8, '0') + "0",
                 int(DataInicial.date().daysTo(DataFinal.date())) + 10);
}

void TZIVoECFYanco::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas, bool)
{
    // Every five reductions in the range add one to the normal timeout, so 10 to 60 adds 10.
    const QByteArray r = EnviaComando("2F", TimeOut() + (ReducaoFinal - ReducaoInicial) / 5);
    // Replaces the caller's list; an empty answer gives a list with one empty line, not an empty
    // list.
    Linhas = DecodificarPaginaDeCodigoECF(r).split(u'\n');
}

void TZIVoECFYanco::CancelaImpressaoCheque() {}

void TZIVoECFYanco::AbreGaveta()
{
    EnviaComando("26");
    Dorme(100);
}

// This is a toggle: the current setting is read first and the opposite one is sent.
void TZIVoECFYanco::MudaHorarioVerao() { EnviaComando(HorarioVerao() ? "080" : "081"); }

void TZIVoECFYanco::MudaHorarioVerao(bool EHorarioVerao)
{
    // The comparison makes repeated calls harmless, since an unconditional toggle would switch the
    // setting back.
    if (EHorarioVerao != HorarioVerao())
        MudaHorarioVerao();
}

void TZIVoECFYanco::IdentificaOperador(const QString& Nome)
{
    EnviaComando("11" + Texto(CodificarPaginaDeCodigoECF(Nome), 13));
}

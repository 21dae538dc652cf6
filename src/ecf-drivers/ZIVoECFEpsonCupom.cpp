// The Epson driver's fiscal coupon: consumer, opening, items and their discounts,
// cancellations, subtotal, payments, closing with footer and PAF lines, cancelling the
// coupon, and the readers of the coupon in progress.

#include "ZIVoECFEpson.h"

#include "Decimal.h"
#include "InformacoesECF.h"
#include "Textos.h"

namespace {
// The component hands texts already in the printer's code page, one byte per character.
QByteArray Bytes(const QString& Texto) { return Texto.toLatin1(); }
}  // namespace

// Copies one parameter of the last reply into the named answers of RespostasComando(), where
// Subtotal later looks for "SubTotal". An index past the end of the reply yields an empty text, so
// a short reply is stored as empty and raises nothing here.
void TZIVoECFEpson::GuardaResposta(const QString& Nome, int Campo)
{
    TZIVoInformacoes(RespostasComando()).AddField(Nome, QString::fromLatin1(EpsonResposta().Params().value(Campo)));
}

// The caller's extension tells the moment: AbreCupom sends "0001" before the coupon exists,
// FechaCupom "0002" just before closing it.
void TZIVoECFEpson::EnviaConsumidor(const QString& Extensao)
{
    const TZIVoECFConsumidor& c = *Consumidor();
    const QByteArray endereco = Bytes(c.Endereco());
    // The address fills two fields of 40 bytes: one of 50 bytes goes as 40 and 10, and whatever
    // passes byte 80 is dropped.
    Envia(QStringLiteral("0A20"), Extensao,
          {Bytes(c.Documento()).left(20), Bytes(c.Nome()).left(30), endereco.left(40), endereco.mid(40, 40)});
}

// Wraps the footer to the printer's width and sends it as one command of eight lines. A blank
// footer sends nothing, and lines after the eighth are lost.
void TZIVoECFEpson::EnviaRodape(const QByteArray& Observacao)
{
    if (Observacao.trimmed().isEmpty())
        return;
    QString texto = QuebraLinhas(QString::fromLatin1(Observacao), Colunas());
    // The split below is on the line feed alone, so a carriage return left in would travel at the
    // end of a line.
    texto.remove(u'\r');
    QStringList linhas = texto.split(u'\n');
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0A22"));
    // The command carries eight parameters whatever the text's length: with three lines, value(i)
    // gives empty texts for the other five.
    for (int i = 0; i < 8; ++i)
        c.AddParamString(Bytes(linhas.value(i)));
    EnviaEpson();
}

// Sends the two texts kept by IdentificaPAF, or nothing when both are empty. A refusal is
// swallowed so that FechaCupom can still go on to close the coupon.
void TZIVoECFEpson::EnviaPAF()
{
    if ((fsPAF1 + fsPAF2).isEmpty())
        return;
    try {
        Envia(QStringLiteral("0A23"), QStringLiteral("0000"), {Bytes(fsPAF1), Bytes(fsPAF2)});
    } catch (const Exception&) {
    }
}

// The consumer has to go out before 0A01, in the form meant for a coupon not yet open. Enviado is
// then set even if no consumer was assigned, so FechaCupom sends one only if the flag has been
// cleared in between. The local payment state changes only after the printer has accepted the
// opening.
void TZIVoECFEpson::AbreCupom()
{
    if (Consumidor()->Atribuido())
        EnviaConsumidor(QStringLiteral("0001"));
    Envia(QStringLiteral("0A01"), QStringLiteral("0000"), {QByteArray(), QByteArray()});
    Consumidor()->SetEnviado(true);
    LimparCache(true);
    fsEmPagamento = false;
    fsTotalPago = 0;
}

// Registers the item with one command and, when there is a discount or surcharge, applies it with
// a second one. If the second fails, the exception reaches the caller with the item already
// accepted by the printer, so repeating the whole call would sell it twice.
void TZIVoECFEpson::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                              double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                              int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    // The code is cut to 14 characters before it is filtered, while the unit is filtered first and
    // then cut to 3. Characters the filter drops therefore still use up places of the code.
    const QByteArray codigo = Bytes(SoLetrasNumeros(Codigo.left(14)));
    const QByteArray unidade = Bytes(Trim(SoLetrasNumeros(Unidade).left(3)));
    const QByteArray descricao = Bytes(Descricao.left(233));

    TZIVoECFEpsonComando& c = EpsonComando();
    // fsIsFBIII selects the longer command, which takes four more parameters after the common six.
    // The parameters are positional, so the order of the Add calls below is part of the protocol.
    c.SetComando(fsIsFBIII ? QStringLiteral("0A12") : QStringLiteral("0A02"));
    // The short command has no field for rounding, so the property is turned off to agree with
    // what is sent.
    if (!fsIsFBIII)
        SetArredondaItemMFD(false);
    c.AddParamString(codigo);
    c.AddParamString(descricao);
    c.AddParamDouble(Qtd, DecimaisQtd());
    c.AddParamString(unidade);
    c.AddParamDouble(ValorUnitario, DecimaisPreco());
    c.AddParamString(Bytes(AliquotaECF));
    if (fsIsFBIII) {
        // Quantity and unit price were written above with these same numbers of decimals. The
        // pairs have to change together, or the printer would be told another scale than the one
        // used.
        c.AddParamInteger(DecimaisQtd());
        c.AddParamInteger(DecimaisPreco());
        c.AddParamBool(ArredondaItemMFD());
        c.AddParamBool(false);
    }
    EnviaEpson();
    LimparCache(true);
    fsEmPagamento = false;
    fsTotalPago = 0;
    // An empty reply leaves NumUltItem unstored instead of storing an empty number.
    if (!EpsonResposta().Params().isEmpty())
        GuardaResposta(QStringLiteral("NumUltItem"), 0);

    // Zero or negative values are ignored here; the direction comes from DescontoAcrescimo, not
    // from the sign. Item number 0 goes along for the item just sold.
    if (ValorDescontoAcrescimo > 0)
        DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

// Anything other than "D" counts as a surcharge and anything other than "%" as an amount. NumItem
// reaches the printer only in the 0A07 form; 0A04 has no field for it.
void TZIVoECFEpson::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                  const QString& TipoDescontoAcrescimo, int NumItem)
{
    const bool desconto = DescontoAcrescimo == QLatin1String("D");
    const bool percentual = TipoDescontoAcrescimo == QLatin1String("%");
    TZIVoECFEpsonComando& c = EpsonComando();
    if (fsIsFBIII) {
        c.SetComando(QStringLiteral("0A07"));
        // The amount codes differ between the two commands: a discount in money is 0010 here but
        // 0004 in 0A04, while the percentage codes 0000 and 0001 are the same in both.
        c.SetExtensao(percentual ? (desconto ? QStringLiteral("0000") : QStringLiteral("0001"))
                                 : (desconto ? QStringLiteral("0010") : QStringLiteral("0011")));
        c.AddParamInteger(NumItem);
    } else {
        c.SetComando(QStringLiteral("0A04"));
        c.SetExtensao(percentual ? (desconto ? QStringLiteral("0000") : QStringLiteral("0001"))
                                 : (desconto ? QStringLiteral("0004") : QStringLiteral("0005")));
    }
    c.AddParamDouble(ValorDescontoAcrescimo, 2);
    EnviaEpson();
    LimparCache(false);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
    fsEmPagamento = false;
}

// Shares command 0A18 with CancelaItemVendido and CancelaCupom; only the extension tells what is
// cancelled. Here too, any type but "D" is taken as a surcharge.
void TZIVoECFEpson::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Envia(QStringLiteral("0A18"),
          TipoAcrescimoDesconto == QLatin1String("D") ? QStringLiteral("0000") : QStringLiteral("0001"),
          {QByteArray::number(NumItem)});
    LimparCache(true);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
    GuardaResposta(QStringLiteral("ValorCancelado"), 1);
}

void TZIVoECFEpson::CancelaItemVendido(int NumItem)
{
    Envia(QStringLiteral("0A18"), QStringLiteral("0004"), {QByteArray::number(NumItem)});
    LimparCache(true);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
    GuardaResposta(QStringLiteral("ValorCancelado"), 1);
}

// Enters the payment phase. With a zero value that is purely local and the printer receives
// nothing. The state changes before the command is sent, so it stays changed if the printer
// refuses the discount.
void TZIVoECFEpson::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    fsEmPagamento = true;
    fsTotalPago = 0;
    if (DescontoAcrescimo == 0)
        return;
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0A04"));
    // The sign chooses the extension and only the magnitude is sent: -5 goes as 5 with 0006, and 5
    // goes as 5 with 0007.
    c.SetExtensao(DescontoAcrescimo < 0 ? QStringLiteral("0006") : QStringLiteral("0007"));
    c.AddParamDouble(qAbs(DescontoAcrescimo), 2);
    EnviaEpson();
    LimparCache(true);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
}

void TZIVoECFEpson::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                    bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0A05"));
    c.AddParamString(Bytes(CodFormaPagto));
    c.AddParamDouble(Valor, 2);
    c.AddParamString(Observacao.left(40));
    c.AddParamString(Observacao.mid(40, 40));
    EnviaEpson();
    // Added only after the printer has accepted the payment, so a refused one is not counted.
    // Rounding both the value and the sum stops binary residue from building up: 0.1 plus 0.2 is
    // kept as 0.3. TotalPago falls back on this sum.
    fsTotalPago = ArredondaDecimais(fsTotalPago + ArredondaDecimais(Valor, 2, raMeioAcima), 2, raMeioAcima);
    LimparCache(true);
    GuardaResposta(QStringLiteral("TotalAPagar"), 0);
    GuardaResposta(QStringLiteral("TotalTroco"), 1);
}

// Consumer, footer and PAF lines must all precede 0A06, which closes the coupon. A failure in the
// consumer or the PAF lines does not stop the closing, but one in the footer does, and the coupon
// then stays open.
void TZIVoECFEpson::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    if (!Consumidor()->Enviado()) {
        try {
            EnviaConsumidor(QStringLiteral("0002"));
        } catch (const Exception&) {
        }
        // Set outside the try, so a refused consumer is not sent again if closing has to be
        // repeated.
        Consumidor()->SetEnviado(true);
    }
    EnviaRodape(Observacao);
    EnviaPAF();
    Envia(QStringLiteral("0A06"), QStringLiteral("0001"));
    LimparCache(true);
    fsEmPagamento = false;
    fsTotalPago = 0;
    GuardaResposta(QStringLiteral("NumCCF"), 0);
    GuardaResposta(QStringLiteral("TotalPago"), 1);
    GuardaResposta(QStringLiteral("TotalTroco"), 2);
}

// Tries the cancellation, and after a refusal clears one obstacle and tries again: first a
// reversal through EstornaCCD if the error carries 0A15, otherwise the closing of an open report.
// With both recoveries used, the command goes out three times at most.
void TZIVoECFEpson::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    // Each recovery runs at most once per call: a printer that keeps refusing ends in its error.
    bool estornou = false;
    bool fechouRelatorio = false;
    for (;;) {
        LimparCache(true);
        fsEmPagamento = false;
        fsTotalPago = 0;
        try {
            Envia(QStringLiteral("0A18"), QStringLiteral("0008"), {"1"});
            fsTotalPago = 0;
            GuardaResposta(QStringLiteral("SubTotal"), 0);
            GuardaResposta(QStringLiteral("ValorCancelado"), 1);
            return;
        } catch (const Exception& E) {
            // The return code is searched for in the message text, so the recovery depends on
            // error messages continuing to include it.
            if (E.Message().contains(QLatin1String("0A15")) && !estornou) {
                estornou = true;
                EstornaCCD(true);
                continue;
            }
            bool relatorio = false;
            if (!fechouRelatorio) {
                try {
                    // Asking for the state can fail as well. That failure is swallowed and the
                    // original refusal is what the caller sees.
                    relatorio = Estado() == estRelatorio;
                } catch (const Exception&) {
                }
            }
            if (relatorio) {
                fechouRelatorio = true;
                try {
                    FechaRelatorio();
                } catch (const Exception&) {
                    // A bare throw here would pass on the error from FechaRelatorio, so a new
                    // exception is built to carry the message of the refused cancellation.
                    throw EZIVoECFErro(E.Message());
                }
                continue;
            }
            throw;
        }
    }
}

// Returns the stored "SubTotal" when there is one and asks the printer only otherwise. Whatever
// changes the coupon must replace or drop that entry, or the old total would be returned.
double TZIVoECFEpson::Subtotal()
{
    TZIVoInformacoes info(RespostasComando());
    if (info.FindFieldByName(QStringLiteral("SubTotal")) >= 0)
        return Valor(info.AsString(QStringLiteral("SubTotal")).toLatin1());
    try {
        Envia(Estado() == estNaoFiscal ? QStringLiteral("0E03") : QStringLiteral("0A03"));
    } catch (const Exception&) {
        const QString r = EpsonResposta().Retorno();
        // These two return codes are read as nothing to total and give 0; other errors go up to
        // the caller.
        if (r == QLatin1String("0102") || r == QLatin1String("0A13"))
            return 0;
        throw;
    }
    GuardaResposta(QStringLiteral("SubTotal"), 0);
    return Valor(EpsonResposta().Params().value(0));
}

// Asks the printer each time. On 0102 or 0202 it answers with the sum kept by EfetuaPagamento,
// which starts again from zero when a coupon is opened, closed or cancelled, an item is sold or
// the subtotal is made.
double TZIVoECFEpson::TotalPago()
{
    try {
        Envia(Estado() == estNaoFiscal ? QStringLiteral("0E0B") : QStringLiteral("0A0A"));
    } catch (const Exception&) {
        const QString r = EpsonResposta().Retorno();
        if (r == QLatin1String("0102") || r == QLatin1String("0202"))
            return fsTotalPago;
        throw;
    }
    return Valor(EpsonResposta().Params().value(2));
}

int TZIVoECFEpson::NumUltItem()
{
    try {
        Envia(QStringLiteral("0903"));
    } catch (const Exception& E) {
        // A refusal with 0102 means item 0 to the caller, not an error.
        if (E.Message().contains(QLatin1String("0102")))
            return 0;
        throw;
    }
    GuardaResposta(QStringLiteral("NumUltItem"), 0);
    return Inteiro(EpsonResposta().Params().value(0));
}

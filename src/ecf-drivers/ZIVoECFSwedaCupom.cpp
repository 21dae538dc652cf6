// The Sweda driver's fiscal coupon (opening, items, item discount, subtotal, payments,
// closing, cancelling) and the items of a non-fiscal receipt.

#include "ZIVoECFSweda.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <QScopeGuard>

namespace {
// Bytes blank-padded on the right or cut to Largura.
QByteArray Preenche(const QByteArray& Bytes, int Largura)
{
    // The width counts bytes, so text has to be encoded to the printer's code page before it is
    // padded; the fields after it depend on that exact length.
    return Bytes.size() >= Largura ? Bytes.left(Largura) : Bytes + QByteArray(Largura - Bytes.size(), ' ');
}

// An amount in cents (ties to even) as a field of Largura digits.
QByteArray CampoCentavos(double Valor, int Largura)
{
    // An amount of 12.50 in a field of 12 becomes "000000001250".
    return CampoNumerico(ArredondaDecimais(Valor, 2, raMeioPar), 2, Largura);
}
}  // namespace

// Opens the coupon with command "17" and puts the coupon's running values back to "none" once the
// printer has accepted it.
void TZIVoECFSweda::AbreCupom()
{
    QString documento;
    TZIVoECFConsumidor* c = Consumidor();
    // The consumer's document goes with the opening only from generation B on; for older ones the
    // command carries no text.
    if (VersaoSweda() >= swdB && c && !Trim(c->Documento()).isEmpty())
        documento = AlinhaEsquerda(c->Documento(), 20);
    ReiniciaAvisoPoucoPapel();
    // Has to be set before sending, because the exchange reads it to decide on the minimum wait
    // for printing.
    SetAguardaImpressao(true);
    EnviaComando("17" + CodificarPaginaDeCodigoECF(documento), VersaoSweda() == swdST ? 5 : 10);
    // Must come before the wait at the end: Estado reports a payment while fsTotalPago is zero or
    // more, so a leftover sum could hide estVenda.
    fsTotalPago = -1;
    fsTotalUltimoItem = -1;
    // The consumer counts as sent only if the document went out and there is no name or address
    // left, since those are not part of this command.
    if (c)
        c->SetEnviado(!documento.isEmpty() && Trim(c->Nome()).isEmpty() && Trim(c->Endereco()).isEmpty());
    AguardarEstado({estVenda}, 2000);
}

// Generations D and ST take the amount alone: 1.50 gives "020000000000000150". Older ones carry
// the percentage text, padded to ten characters, where the zeros stand.
QByteArray TZIVoECFSweda::ComandoDesconto(double Percentual, double Valor)
{
    if (VersaoSweda() >= swdD)
        return "020000" + CampoCentavos(Valor, 12);
    return "02" + Preenche(FormatFloat(QStringLiteral("00.00"), Percentual).toLatin1(), 10) + CampoCentavos(Valor, 12);
}

// Sells an item in one command and, when there is a discount, sends it in a second one. Quantity
// and surcharge are checked first, so a refused call sends nothing.
void TZIVoECFSweda::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                              double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                              int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    // The quantity field has seven digits, three of them decimals, which leaves four for the whole
    // part.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo.toUpper() == QLatin1String("A"))
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() + QStringLiteral(" não permite Acréscimo por Item"));
    const bool st = VersaoSweda() == swdST;

    QString descricao = Descricao;
    if (!Unidade.isEmpty())
        descricao += u' ' + AlinhaEsquerda(Unidade, 2);
    QString estendida;
    // Only 23 characters fit in the normal description. The rest travels at the end of the
    // command, up to 209 characters on ST and a fixed 40 on the others; a blank rest is dropped.
    if (DescricaoGrande()) {
        estendida = descricao.mid(23, st ? 209 : 40);
        if (Trim(estendida).isEmpty())
            estendida.clear();
        else
            estendida = st ? TrimRight(estendida) : AlinhaEsquerda(estendida, 40);
    }
    // Three units at 1.999 make 5.997: 6.00 when fsArredonda is set, 5.99 otherwise. Rounding to
    // nine places first removes binary error: 100 times 0.57 comes out just under 57 and would be
    // truncated to 56.99.
    const double produto = Qtd * ValorUnitario;
    const double total = fsArredonda ? ArredondaDecimais(produto, 2, raABNT)
                                     : TruncaDecimais(ArredondaDecimais(produto, 9, raMeioAcima), 2);

    // Fixed-width fields, so their order and lengths matter. A quantity of 1.5 at 2.50 gives
    // "0001500", "000002500" and the total "000000000375".
    const QByteArray cmd = "01" + Preenche(CodificarPaginaDeCodigoECF(Codigo), 13) + CampoNumerico(Qtd, 3, 7) +
                           CampoNumerico(ValorUnitario, 3, 9) + CampoNumerico(total, 2, 12) + "~" +
                           Preenche(CodificarPaginaDeCodigoECF(descricao), 23) + AliquotaECF.toLatin1() +
                           CodificarPaginaDeCodigoECF(estendida);
    {
        // Printers without MFD get a pause of at least 200 after the item. The inner block ends
        // before the discount is sent, so the user's interval is back by then.
        const int intervalo = IntervaloAposComando();
        auto restaura = qScopeGuard([&] { SetIntervaloAposComando(intervalo); });
        if (!fpMFD)
            SetIntervaloAposComando(std::max(intervalo, 200));
        EnviaComando(cmd, 5, 5);
    }
    // Updated only after the printer has accepted the item; a refused sale leaves the previous
    // item's total as the base for a percentage discount.
    fsTotalPago = -1;
    fsTotalUltimoItem = total;

    if (ValorDescontoAcrescimo > 0) {
        // A percentage is turned into an amount on the total sent above: 10 percent of 5.99 is
        // 0.599 and becomes 0.60.
        const double valor = TipoDescontoAcrescimo == QLatin1String("%")
                                 ? ArredondaDecimais(ValorDescontoAcrescimo / 100.0 * total, 2, raMeioAcima)
                                 : ValorDescontoAcrescimo;
        EnviaComando(ComandoDesconto(ValorDescontoAcrescimo, valor));
    }
}

void TZIVoECFSweda::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                  const QString& TipoDescontoAcrescimo, int NumItem)
{
    // The command applies to the last item sold; NumItem is not sent.
    Q_UNUSED(NumItem);
    // Refused whatever the amount, while VendeItem refuses a surcharge only when its value is
    // above zero.
    if (DescontoAcrescimo.toUpper() == QLatin1String("A"))
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() + QStringLiteral(" não permite Acréscimo por Item"));
    double valor = ValorDescontoAcrescimo;
    if (TipoDescontoAcrescimo == QLatin1String("%")) {
        // The total is -1 after opening, subtotal, closing or cancelling, so a percentage is
        // accepted only while a sold item is still open to discount.
        if (fsTotalUltimoItem < 0)
            throw EZIVoECFCMDInvalido(QStringLiteral("Desconto percentual sem item"));
        valor = ArredondaDecimais(ValorDescontoAcrescimo / 100.0 * fsTotalUltimoItem, 2, raMeioAcima);
    }
    EnviaComando(ComandoDesconto(valor, valor));
}

// Applies a discount (negative value) or a surcharge (positive value) to the coupon, then moves it
// to the payment stage. Zero sends neither.
void TZIVoECFSweda::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    const TZIVoECFSwedaVersao v = VersaoSweda();
    if (DescontoAcrescimo < 0) {
        const QByteArray c = CampoCentavos(-DescontoAcrescimo, 12);
        const QByteArray reais = "03        R$" + c;
        QByteArray cmd;
        // The layout depends on the generation, and within B on the firmware. A discount of 2.00
        // is "03        R$000000000200S" on firmware 1.0 and "030000000000000200S" on 1.1 and on
        // D.
        switch (v) {
        case swdNenhum: cmd = "030000" + c; break;
        case swdA: cmd = reais; break;
        case swdB: cmd = fsNumVersao == QLatin1String("1.1") ? "030000" + c + "S" : reais + "S"; break;
        case swdC: cmd = reais + "S"; break;
        case swdD: cmd = "030000" + c + "S"; break;
        case swdST: cmd = "030000" + c; break;
        }
        EnviaComando(cmd, 10);
    } else if (DescontoAcrescimo > 0) {
        // The amount has eleven digits here, not twelve as in the discount.
        const QByteArray c = CampoCentavos(DescontoAcrescimo, 11);
        QByteArray cmd;
        if (v <= swdA)
            cmd = "11530000" + c + "   N";
        else
            cmd = "11510000" + c + (v == swdD ? "" : "S");
        EnviaComando(cmd, 3);
    }
    // From generation B on, "10" without form or amount is sent for the subtotal; EfetuaPagamento
    // uses the same code with both.
    if (v >= swdB)
        EnviaComando("10");
    // Zero, unlike -1, tells Estado that the coupon is being paid and tells EfetuaPagamento that
    // no payment has been made yet.
    fsVinculado = 0;
    fsTotalPago = 0;
    fsTotalUltimoItem = -1;
}

// Registers one payment and keeps the running sum in fsTotalPago. The first payment of a coupon
// also waits until the printer shows it.
void TZIVoECFSweda::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                    bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(CodMeioPagamento);
    const TZIVoECFSwedaVersao v = VersaoSweda();
    if (ImprimeVinculado) {
        // Below generation D a coupon accepts a single linked receipt, so a second request is
        // refused before anything is sent. FechaCupom reads this counter too.
        if (v < swdD && fsVinculado > 0)
            throw EZIVoECFErro(QStringLiteral("Já existe Forma de Pagamento com \r\ncomprovante NAO fiscal vinculado "
                                              "pendente. \r\nImpressora: ") +
                               ModeloStr() + QStringLiteral(" Modelo: ") + fsModeloSweda +
                               QStringLiteral("\r\n aceita apenas 1 Compr.NAO Fiscal Viculado por Cupom."));
        ++fsVinculado;
    }
    QByteArray nota;
    if (v >= swdB && !Observacao.trimmed().isEmpty())
        nota = "{" + Observacao.left(80);
    if (fsModeloSweda == u'C' || fsModeloSweda == u'B')
        SetAguardaImpressao(true);
    EnviaComando("10" + CodFormaPagto.toLatin1() + CampoCentavos(Valor, 12) + nota);
    if (fsTotalPago <= 0) {
        // Wait until the printer shows the payment (the reader asks it while the sum is unknown).
        fsTotalPago = -1;
        // At most eleven queries, 200 apart. An error only ends the wait, since the payment itself
        // was already accepted; ST models skip the wait.
        if (v < swdST) {
            for (int i = 0; i < 11; ++i) {
                try {
                    if (TotalPago() != 0)
                        break;
                } catch (const Exception&) {
                    break;
                }
                Dorme(200);
            }
        }
        // Back from -1 to zero before adding, or a first payment of 10.00 would be summed as 9.00.
        fsTotalPago = 0;
    }
    fsTotalPago = ArredondaDecimais(fsTotalPago + Valor, 2, raMeioAcima);
}

void TZIVoECFSweda::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    const TZIVoECFSwedaVersao v = VersaoSweda();
    // The text is decoded before wrapping, so that the columns count characters, and each line is
    // encoded again below. At most eight lines are sent, each starting with "0" and padded to the
    // full width.
    const QStringList linhas = SeparaLinhas(AjustaLinhas(DecodificarPaginaDeCodigoECF(Observacao), Colunas(), 8));
    QByteArray rodape;
    for (int i = 0; i < linhas.size() && i < 8; ++i)
        rodape += "0" + Preenche(CodificarPaginaDeCodigoECF(linhas.at(i)), Colunas());
    QByteArray cmd = "12";
    // Generation A gets a bare "12". Later ones end in "N", preceded by "S" or "N" for a linked
    // receipt except on firmware 1.1 and on D: generation C with one linked receipt sends "12SN",
    // D sends "12N".
    if (v >= swdB) {
        if (Trim(fsNumVersao) != QLatin1String("1.1") && v != swdD)
            cmd += fsVinculado >= 1 ? "S" : "N";
        cmd += "N";
    }
    if (v < swdST)
        Dorme(1000);
    SetAguardaImpressao(true);
    EnviaComando(cmd + rodape, v == swdST ? 5 : 20);
    fsVinculado = 0;
    // Reset ahead of the wait, so that the finished coupon's sum no longer makes Estado answer
    // with a payment.
    fsTotalPago = -1;
    fsTotalUltimoItem = -1;
    AguardarEstado({estLivre}, 5000);
}

// Tries the plain cancel first. If it is refused, the coupon is brought to a state in which the
// printer accepts it, and only the last error reaches the caller.
void TZIVoECFSweda::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    const TZIVoECFSwedaVersao v = VersaoSweda();
    SetAguardaImpressao(true);
    fsTotalPago = -1;
    fsTotalUltimoItem = -1;
    QString erro;
    try {
        EnviaComando("05", v == swdST ? 10 : 25);
    } catch (const Exception& e) {
        erro = e.Message();
        if (v == swdST) {
            // Repeats "53", "12" and "05" as long as the printer keeps asking for the reversal by
            // name. Success or any other message ends the loop.
            while (erro.contains(QLatin1String("ESTORNAR CCD"))) {
                erro.clear();
                try {
                    EnviaComando("53");
                    EnviaComando("12");
                    EnviaComando("05", 10);
                } catch (const Exception& e2) {
                    erro = e2.Message();
                }
            }
        } else {
            // Before ST, an open coupon is completed in order to be cancelled: the subtotal is
            // paid with form 01, the coupon is closed, and "05" is sent again.
            erro.clear();
            try {
                EnviaComando("1001" + CampoCentavos(Subtotal(), 12));
                // Set again before each command, because VerificaFimLeitura switches it off on a
                // refusal such as the one that led here.
                SetAguardaImpressao(true);
                // Gives "12NN" on generations B and C, and "12N" on A and D.
                EnviaComando(QByteArray("12") + (v >= swdB ? "N" : "") + (v < swdD ? "N" : ""), 10);
                SetAguardaImpressao(true);
                EnviaComando("05", 25);
            } catch (const Exception& e2) {
                erro = e2.Message();
            }
        }
    }
    if (!erro.isEmpty())
        throw EZIVoECFErro(erro);
    // Reached only when the cancellation went through.
    FechaRelatorio();
}

// Item 7 is sent as "04007"; the number always has at least three digits.
void TZIVoECFSweda::CancelaItemVendido(int NumItem) { EnviaComando("04" + ZerosEsquerda(NumItem, 3).toLatin1()); }

void TZIVoECFSweda::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                      const QByteArray& Obs, int IndiceBMP)
{
    NaoFiscalIgnorandoSubtotalEPagamento(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

void TZIVoECFSweda::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // The receipt opens with its first item.
    Q_UNUSED(CPF_CNPJ);
    Q_UNUSED(Nome);
    Q_UNUSED(Endereco);
    fsTotalPago = -1;
}

// Registers an item and, when no non-fiscal receipt is in progress, opens one first with command
// "19". Obs is not sent.
void TZIVoECFSweda::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    Q_UNUSED(Obs);
    if (Estado() != estNaoFiscal) {
        QString grupo = CodCNF;
        try {
            bool ok = false;
            const int n = Trim(CodCNF).toInt(&ok);
            // Walks back from the entry before CodCNF to the nearest one with '&' among its first
            // three characters, and opens the receipt with that index. For "05", if "04" has no
            // mark and "03" has one, "1903" is sent. A missing entry, a code that is not a number
            // or an error leaves CodCNF itself as the group.
            for (int i = (ok ? n : 0) - 1; i >= 1; --i) {
                TZIVoECFComprovanteNaoFiscal* c = AchaCNFIndice(ZerosEsquerda(i, 2));
                if (!c)
                    break;
                if (c->Descricao().left(3).contains(u'&')) {
                    grupo = c->Indice();
                    break;
                }
            }
        } catch (const Exception&) {
        }
        SetAguardaImpressao(true);
        EnviaComando("19" + grupo.toLatin1(), VersaoSweda() == swdST ? 5 : 15);
        fsTotalPago = -1;
    }
    // From generation B on the item ends with a field of 40 blanks; generation A gets the code and
    // the amount alone.
    EnviaComando("07" + CodCNF.toLatin1() + CampoCentavos(Valor, 12) +
                 (VersaoSweda() >= swdB ? QByteArray(40, ' ') : QByteArray()));
}

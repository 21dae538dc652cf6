// The ESC/ECF driver's fiscal coupon: opening, items, discounts and surcharges, payments
// kept in the reply memory, closing and the cancellation with the voucher reversals.

#include "ZIVoECFEscECF.h"

#include "Decimal.h"
#include "InformacoesECF.h"
#include "Textos.h"

#include <cmath>

namespace {
// Drives a fiscal coupon through the printer: each operation sends a numbered command, then copies
// the reply's fields under names into fpRespostasComando and saves that memory. Opening starts the
// memory afresh, and the steps up to closing add to it, so the payment entries written here are
// still there when a linked voucher looks for them. fsEmPagamento records that the coupon has gone
// past its items, which Estado() combines with the printer's own answer. Cancellation chooses its
// command from Estado() and may first have to reverse vouchers attached to the coupon.
QByteArray Flag(bool Valor) { return Valor ? "1" : "0"; }
}  // namespace

// Pairs names with reply parameters by position. A reply shorter than Minimo stores nothing, so
// fields from earlier commands keep their values; parameters beyond the list of names are ignored.
void TZIVoECFEscECF::GuardaCampos(const QStringList& Nomes, int Minimo)
{
    const QList<QByteArray>& p = EscECFResposta().Params();
    if (p.size() < Minimo)
        return;
    TZIVoInformacoes info(fpRespostasComando);
    for (int i = 0; i < Nomes.size() && i < p.size(); ++i)
        info.AddField(Nomes.at(i), QString::fromLatin1(p.at(i)));
}

// Returns three entries even without a consumer, because callers append them as positional
// parameters and a missing one would shift those after it.
QList<QByteArray> TZIVoECFEscECF::ParametrosConsumidor()
{
    const TZIVoECFConsumidor* c = Consumidor();
    if (!c)
        return {QByteArray(), QByteArray(), QByteArray()};
    // The component keeps the name and address already in the printer's code page.
    return {SoNumeros(c->Documento()).left(14).toLatin1(), c->Nome().left(30).toLatin1(),
            c->Endereco().left(79).toLatin1()};
}

void TZIVoECFEscECF::AbreCupom()
{
    Envia(1, ParametrosConsumidor());
    // Cleared only after the send has succeeded: a refused opening throws first and leaves the
    // previous document's memory intact.
    LimparRespostas();
    GuardaCampos({QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta"),
                  QStringLiteral("NumSerie")},
                 4);
    // The consumer went out with the opening command, so FechaCupom must not identify it a second
    // time.
    if (Consumidor())
        Consumidor()->SetEnviado(true);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                               double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                               const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    QString codigo = Codigo.left(14);
    // Codes are padded on the left to three characters, so "7" is sent as "007"; longer ones were
    // already cut at 14.
    if (codigo.size() < 3)
        codigo = codigo.rightJustified(3, u'0');
    const QString unidade = Trim(SoLetrasNumeros(Unidade).left(3));
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(2);
    c.AddParamString(CodificarPaginaDeCodigoECF(codigo));
    c.AddParamString(Descricao.toLatin1().left(233));  // already in the printer's code page
    c.AddParamString(AliquotaECF.toLatin1());
    c.AddParamString(CodificarPaginaDeCodigoECF(unidade));
    // Quantity and unit price are each followed by the number of decimals used to format them.
    // Both parameters of a pair must come from the same getter, or the number and its stated scale
    // would disagree.
    c.AddParamDouble(Qtd, DecimaisQtd());
    c.AddParamInteger(DecimaisQtd());
    c.AddParamDouble(ValorUnitario, DecimaisPreco());
    c.AddParamInteger(DecimaisPreco());
    c.AddParamString(ArredondaItemMFD() ? "A" : "T");
    EnviaEscECF();
    GuardaCampos({QStringLiteral("NumUltItem"), QStringLiteral("TotalItem"), QStringLiteral("SubTotal")}, 3);
    fsEmPagamento = false;
    SalvarRespostasMemoria(true);
    // The adjustment is a second command, sent once the item is registered, so a refusal here
    // leaves the item sold. The direction and the type are passed in the opposite order to this
    // method's own parameters. Zero or negative values send nothing.
    if (ValorDescontoAcrescimo > 0)
        DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

void TZIVoECFEscECF::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                   const QString& TipoDescontoAcrescimo, int NumItem)
{
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(27);
    // Only an exact "D" gives 0; other text, an empty string included, gives 1. The next flag
    // works alike: "%" gives 0 and anything else 1.
    c.AddParamString(Flag(DescontoAcrescimo != QLatin1String("D")));
    c.AddParamString(Flag(TipoDescontoAcrescimo != QLatin1String("%")));
    c.AddParamDouble(ValorDescontoAcrescimo, 2);
    c.AddParamInteger(NumItem);
    EnviaEscECF();
    GuardaCampos({QStringLiteral("TotalItem"), QStringLiteral("SubTotal")}, 2);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Envia(28, {Flag(TipoAcrescimoDesconto != QLatin1String("D")), QByteArray::number(NumItem)});
    GuardaCampos({QStringLiteral("TotalItem"), QStringLiteral("SubTotal")}, 2);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::CancelaItemVendido(int NumItem)
{
    // Non-fiscal items are cancelled through this same command. Only SubTotal is refreshed;
    // NumUltItem stays as the last sale left it.
    Envia(3, {QByteArray::number(NumItem)});
    GuardaCampos({QStringLiteral("SubTotal")}, 1);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::CancelaItemVendidoParcial(int NumItem, double Quantidade)
{
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(151);
    c.AddParamInteger(NumItem);
    // The quantity goes with three decimals here, whatever DecimaisQtd() says.
    c.AddParamDouble(Quantidade, 3);
    EnviaEscECF();
    GuardaCampos({QStringLiteral("TotalItem"), QStringLiteral("SubTotal")}, 2);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // Set before the early return, because a zero adjustment sends no command and the printer may
    // go on reporting a sale. Estado() then relies on this flag to answer estPagamento.
    fsEmPagamento = true;
    if (DescontoAcrescimo == 0)
        return;
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(29);
    // The sign becomes a flag and the amount goes unsigned: -2.50 sends 0 and 2.50, while 2.50
    // sends 1 and 2.50.
    c.AddParamString(Flag(DescontoAcrescimo > 0));
    c.AddParamString("1");
    c.AddParamDouble(std::fabs(DescontoAcrescimo), 2);
    EnviaEscECF();
    GuardaCampos({QStringLiteral("SubTotal")}, 1);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto)
{
    Envia(30, {Flag(TipoAcrescimoDesconto != u'D')});
    GuardaCampos({QStringLiteral("SubTotal")}, 1);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao, bool,
                                     int CodMeioPagamento)
{
    // Means outside 1 to 7 are sent as 7, so both 0 and 9 become 7.
    const int meio = CodMeioPagamento < 1 || CodMeioPagamento > 7 ? 7 : CodMeioPagamento;
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(4);
    c.AddParamString(CodFormaPagto.toLatin1());
    c.AddParamDouble(Valor, 2);
    c.AddParamString("1");
    c.AddParamString(Observacao.left(84));
    c.AddParamInteger(meio);
    EnviaEscECF();

    TZIVoInformacoes info(fpRespostasComando);
    // A missing count means no payment so far, so the first one is stored as Pagto1.
    const int pagamentos =
        (info.FindFieldByName(QStringLiteral("NumPagtos")) < 0 ? 0 : info.AsInteger(QStringLiteral("NumPagtos"))) + 1;
    const double pago =
        info.FindFieldByName(QStringLiteral("TotalPago")) < 0 ? 0.0 : MemoriaValor(QStringLiteral("TotalPago"));
    // A reply without parameters is recorded as "000", which MemoriaValor reads as 0.00.
    const QByteArray falta = EscECFResposta().Params().isEmpty() ? QByteArray("000") : CampoResposta(0);
    info.AddField(QStringLiteral("NumPagtos"), QString::number(pagamentos));
    // Stored as code, value and means separated by bars, for example "02|10.5|1".
    // AbreCupomVinculado splits this text to find the payment, so both sides must keep the same
    // layout.
    info.AddField(QStringLiteral("Pagto%1").arg(pagamentos),
                  CodFormaPagto + u'|' + QString::number(Valor, 'g', 15) + u'|' + QString::number(meio));
    info.AddField(QStringLiteral("TotalAPagar"), QString::fromLatin1(falta));
    // The running total is kept as whole cents because MemoriaValor divides by 100: 10.50 already
    // paid plus 4.25 is stored as 1475. Rounding keeps a binary fraction from losing a cent.
    info.AddField(QStringLiteral("TotalPago"), QString::number(std::llround((pago + Valor) * 100)));
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                      double Valor, const QByteArray& Observacao)
{
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(19);
    c.AddParamString(CodFormaPagtoEstornar.toLatin1());
    c.AddParamString(CodFormaPagtoEfetivar.toLatin1());
    c.AddParamDouble(Valor, 2);
    c.AddParamString("1");
    c.AddParamString(Observacao.left(84));
    EnviaEscECF();
    // The memory is not cleared first, so the payment entries remain beside the four refreshed
    // fields.
    GuardaCampos({QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta"),
                  QStringLiteral("NumSerie")},
                 4);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::FechaCupom(const QByteArray& Observacao, int)
{
    if (Consumidor() && !Consumidor()->Enviado())
        IdentificarConsumidor();
    QByteArray obs = Observacao;
    // Works on a copy, since the line breaks are adjusted in place and the argument is const.
    AjustarQuebrasLinha(obs);
    Envia(5, {"0", "1", obs});
    GuardaCampos({QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta")}, 3);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::CancelaCupom(int NumCOOCancelar)
{
    // Runs before the state is known, so the memory is emptied even if the cancellation later
    // fails.
    LimparRespostas();
    const TZIVoECFEstado estado = Estado();
    if (estado == estVenda || estado == estPagamento || estado == estNaoFiscal) {
        try {
            Envia(31);
        } catch (const EZIVoECFSemResposta&) {
            // Retried only for category 11 while the payment flag is set. The flag is cleared
            // before the recursive call, so this branch cannot repeat itself; the second pass
            // reads the state again.
            if (!fsEmPagamento || EscECFResposta().CAT() != 11)
                throw;
            fsEmPagamento = false;
            CancelaCupom(0);
            return;
        }
    } else if (estado == estRelatorio)
        FechaRelatorio();
    else {
        int x = NumCupom().toInt();
        int r = 0;
        if (NumCOOCancelar == 0 || NumCOOCancelar == x) {
            // Vouchers issued last must be reversed before their coupon. If 105 and 104 are
            // vouchers, the reversal returns 2 and x drops from 105 to 103, the number then
            // cancelled. A failure on the first voucher ends the whole cancellation.
            if (TipoUltimoDocumento() == docCCD) {
                r = EstornaCCD(x, false);
                x -= r;
            }
        } else
            x = NumCOOCancelar;
        try {
            Envia(7, {QByteArray::number(x)});
        } catch (const EZIVoECFSemResposta&) {
            const TZIVoECFEscECFResposta& resp = EscECFResposta();
            // Copied now because the reversal attempts below send commands that bring replies of
            // their own.
            const int cat = resp.CAT();
            const int motivo = resp.RET().ECF();
            // These refusals lead to a search for vouchers numbered after the coupon, from x + 1
            // upwards; those in atras lead to a search from x downwards. The two are never tried
            // together.
            const bool adiante = (cat == 5 && motivo == 10) || (IsEpson() && cat == 16 && motivo == 21);
            const bool bloqueado = IsBematech() && cat == 2 && motivo == 2;
            const bool atras = !adiante && (bloqueado || (IsEpson() && cat == 16 && motivo == 18) ||
                                            (IsDaruma() && cat == 16 && motivo == 146));
            r = 0;
            if (atras) {
                // A failed reversal is swallowed and leaves r at 0, so the printer's original
                // refusal is what the caller receives.
                try {
                    r = EstornaCCD(x, false);
                    x -= r;
                } catch (const Exception&) {
                }
            }
            if (adiante) {
                try {
                    // x stays unchanged because the coupon lies below its vouchers: with coupon
                    // 100 and vouchers 101 and 102, r is 2 and 100 is cancelled again.
                    r = EstornaCCD(x + 1, true);
                } catch (const Exception&) {
                }
            }
            // The cancellation is repeated only after at least one voucher was reversed, so each
            // new attempt follows some progress.
            if (r > 0) {
                CancelaCupom(x);
                return;
            }
            if (bloqueado)
                throw EZIVoECFErro(QStringLiteral("Cancelamento não permitido"));
            // The inner handlers have finished by now, so this rethrows the refusal of command 7
            // and not a reversal error.
            throw;
        }
    }
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

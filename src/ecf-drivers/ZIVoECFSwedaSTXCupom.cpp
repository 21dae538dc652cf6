// The Sweda STX driver's fiscal coupon and non-fiscal receipt: consumer, items with
// their adjustments, subtotal, payments, closing and cancellation. The printer runs the
// non-fiscal receipt with the coupon's subtotal, payment and closing commands.

#include "ZIVoECFSwedaSTX.h"

#include "Formatacao.h"
#include "Textos.h"

#include <cmath>

namespace {
// Command fields are text separated by '|', so an item number is turned into plain decimal digits
// here before it is appended.
QByteArray Numero(int Valor) { return QByteArray::number(Valor); }
}  // namespace

// Called with false before the coupon opens and with true before it closes. The opening call
// ignores the Enviado mark and sends again, while the closing call sends only if nothing marked
// the consumer as sent. A blank document means no command at all, even when name or address are
// filled in.
void TZIVoECFSwedaSTX::IdentificaConsumidor(bool Fechamento)
{
    TZIVoECFConsumidor* c = Consumidor();
    if (Trim(c->Documento()).isEmpty() || (Fechamento && c->Enviado()))
        return;
    EnviaComando("12|" + CodificarPaginaDeCodigoECF(c->Documento().left(20)) + '|' +
                 CodificarPaginaDeCodigoECF(c->Nome().left(30)) + '|' +
                 CodificarPaginaDeCodigoECF(c->Endereco().left(79)) + '|' + (Fechamento ? '1' : '0'));
    // Marked only after the command returns, so an exception in EnviaComando leaves the consumer
    // pending and FechaCupom tries again.
    c->SetEnviado(true);
}

void TZIVoECFSwedaSTX::AbreCupom()
{
    IdentificaConsumidor(false);
    ReiniciaAvisoPoucoPapel();
    SetAguardaImpressao(true);
    EnviaComando("01");
}

void TZIVoECFSwedaSTX::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                 const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                 const QString& DescontoAcrescimo, int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    QByteArray arredonda;
    // The rounding field exists only for protocol versions that sort after "D" as text. For the
    // others the field is left out and the property is set to false, so the driver's setting
    // matches what was sent.
    if (fsVerProtocolo > QLatin1String("D"))
        arredonda = ArredondaItemMFD() ? "|A" : "|T";
    else
        SetArredondaItemMFD(false);

    QByteArray aliquota;
    if (AliquotaECF.startsWith(u'F') || AliquotaECF.startsWith(u'I') || AliquotaECF.startsWith(u'N'))
        aliquota = AliquotaECF.toLatin1();
    else {
        const TZIVoECFAliquota* a = AchaICMSIndice(AliquotaECF);
        if (!a)
            throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota não encontrada: ") + AliquotaECF);
        aliquota = QString(a->Tipo()).toLatin1() + FormatFloat(QStringLiteral("00.00"), a->Aliquota()).toLatin1() + '%';
    }
    const int tamanho = DescricaoGrande() ? 233 : 33;
    // The texts are cut first and trimmed afterwards, so leading spaces count towards the limits
    // of 14, 2 and 33 or 233 characters.
    EnviaComando("02|" + FormataNumero(Qtd, DecimaisQtd()) + '|' + CodificarPaginaDeCodigoECF(Trim(Codigo.left(14))) +
                 '|' + FormataNumero(ValorUnitario, DecimaisPreco()) + '|' +
                 CodificarPaginaDeCodigoECF(Trim(Unidade.left(2))) + '|' + aliquota + '|' +
                 CodificarPaginaDeCodigoECF(Trim(Descricao.left(tamanho))) + arredonda);
    // The adjustment is a second command, sent once the item is registered; if it fails, the item
    // is already on the coupon. Item number 0 leaves the number out of the command.
    if (ValorDescontoAcrescimo > 0)
        DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

void TZIVoECFSwedaSTX::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                     const QString& TipoDescontoAcrescimo, int NumItem)
{
    // "A" selects the surcharge command 03, and other values fall to the discount command 04. The
    // value is a percentage only when the type is "%", otherwise an amount.
    QByteArray cmd = DescontoAcrescimo == QLatin1String("A") ? "03|" : "04|";
    cmd += FormataNumero(ValorDescontoAcrescimo, 2);
    if (TipoDescontoAcrescimo == QLatin1String("%"))
        cmd += '%';
    if (NumItem > 0)
        cmd += '|' + Numero(NumItem);
    EnviaComando(cmd);
}

void TZIVoECFSwedaSTX::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    // Without a positive item number the command goes bare, and the adjustment type is then
    // ignored. With item 3 and type "D" it becomes "69|3|2".
    if (NumItem <= 0)
        EnviaComando("69");
    else
        EnviaComando("69|" + Numero(NumItem) + '|' + (TipoAcrescimoDesconto == QLatin1String("D") ? '2' : '1'));
}

void TZIVoECFSwedaSTX::CancelaItemVendido(int NumItem) { EnviaComando("05|" + Numero(NumItem)); }

void TZIVoECFSwedaSTX::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    // The sign picks the command and only the magnitude is sent: -5 goes out as a discount of 5
    // through 55, +5 as a surcharge through 54. Zero sends neither. The adjustment has to come
    // before the subtotal command 64.
    if (DescontoAcrescimo < 0)
        EnviaComando("55|" + FormataNumero(std::fabs(DescontoAcrescimo), 2));
    else if (DescontoAcrescimo > 0)
        EnviaComando("54|" + FormataNumero(DescontoAcrescimo, 2));
    EnviaComando("64");
}

void TZIVoECFSwedaSTX::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                       bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    EnviaComando("06|" + CodFormaPagto.toLatin1() + '|' + FormataNumero(Valor, 2) + '|' + Observacao.left(84));
}

void TZIVoECFSwedaSTX::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    // The consumer must go out before command 07, as this is the last chance to identify one not
    // sent at opening.
    IdentificaConsumidor(true);
    SetAguardaImpressao(true);
    EnviaComando("07|" + Observacao.left(800));
}

void TZIVoECFSwedaSTX::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    // A report may or may not be open at this point, so a failure to close it is ignored and the
    // cancellation goes on.
    try {
        FechaRelatorio();
    } catch (const Exception&) {
    }
    // Characters 3 and 4 of L8 hold how many linked receipts must be undone before the coupon;
    // text that is not a number counts as none.
    const int vinculados = StrToIntDef(QString::fromLatin1(RetornaInfoECF(QStringLiteral("L8")).mid(2, 2)), 0);
    for (int i = 0; i < vinculados; ++i) {
        // Closes a receipt that may still be open, ignoring the error if there is none. The later
        // 52 and its closing are not guarded, so an exception there stops the loop and command 08
        // is never sent.
        try {
            FechaCupom(QByteArray(), 0);
        } catch (const Exception&) {
        }
        EnviaComando("52", 30);
        FechaCupom(QByteArray(), 0);
    }
    EnviaComando("08");
}

// ---- non-fiscal receipt

void TZIVoECFSwedaSTX::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // The consumer arguments are not used here. A consumer held by Consumidor() is sent at closing
    // instead, because FechaNaoFiscal goes through FechaCupom.
    Q_UNUSED(CPF_CNPJ);
    Q_UNUSED(Nome);
    Q_UNUSED(Endereco);
    EnviaComando("20");
}

void TZIVoECFSwedaSTX::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    Q_UNUSED(Obs);
    // Padding the code to two digits matches the indexes built by CarregaComprovantesNaoFiscais:
    // "1" is looked up as "01". The printer is then given the description of the kind, not its
    // index, so the loaded table must agree with the printer.
    const TZIVoECFComprovanteNaoFiscal* cnf = AchaCNFIndice(ZerosEsquerda(StrToInt(CodCNF), 2));
    if (!cnf)
        throw EZIVoECFErro(QStringLiteral("Indice não encontrado!"));
    EnviaComando("21|" + CodificarPaginaDeCodigoECF(cnf->Descricao()).trimmed() + '|' +
                 FormatFloat(QStringLiteral("#0.00"), Valor).toLatin1());
}

void TZIVoECFSwedaSTX::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}

void TZIVoECFSwedaSTX::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor,
                                                const QByteArray& Observacao, bool ImprimeVinculado)
{
    EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}

void TZIVoECFSwedaSTX::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) { FechaCupom(Observacao, IndiceBMP); }

// Shares the whole coupon path, including closing an open report and undoing linked receipts
// before command 08.
void TZIVoECFSwedaSTX::CancelaNaoFiscal() { CancelaCupom(0); }

void TZIVoECFSwedaSTX::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                         const QByteArray& Obs, int IndiceBMP)
{
    NaoFiscalIgnorandoSubtotalEPagamento(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

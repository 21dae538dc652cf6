// The Bematech driver's fiscal coupon (open, items, discounts, subtotal, payments, close,
// cancellations), the passenger ticket, the non-fiscal receipt and the recovery of a
// printer left in a document.

#include "ZIVoECFBematech.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <algorithm>
#include <cmath>

namespace {
// Ends the variable-length fields of the item commands. It has to be appended as a char, because a
// "\0" string literal would add no byte.
const char NUL = '\0';

// The decimal point is implied: 12.50 goes out as 1250, zero-filled to the width.
QByteArray Centavos(double Valor, int Largura) { return CampoNumerico(Valor, 2, Largura); }

// A discount or surcharge: a percentage x 100 in 4 digits, a value in cents in 8.
QByteArray CampoDesconto(double Valor, const QString& TipoDescontoAcrescimo)
{
    // Just an exact "%" selects the percentage form; any other text, an empty one included, is a
    // value. The two differ in width: 10 % gives 1000, while 10.00 gives 00001000.
    return TipoDescontoAcrescimo == u"%" ? CampoNumerico(Valor, 2, 4) : Centavos(Valor, 8);
}

// The text is aligned before it is encoded. Latin-1 has one byte per character, so the width in
// characters is also the width in bytes.
QByteArray Latin1(const QString& Texto, int Largura) { return AlinhaEsquerda(Texto, Largura).toLatin1(); }

// Whether the argument names a surcharge ("A"); anything else is a discount.
bool Acrescimo(const QString& DescontoAcrescimo) { return DescontoAcrescimo.trimmed().toUpper() == u"A"; }

// Zero counts as "a", so a subtotal without adjustment goes out as a surcharge of 0.
QByteArray Sinal(double Valor) { return Valor < 0 ? "d" : "a"; }
}  // namespace

// Encodes in the printer's code page, where Latin1 above does not; which of the two a field goes
// through is part of each command's layout.
QByteArray TZIVoECFBematech::TextoECF(const QString& Texto, int Largura)
{
    return CodificarPaginaDeCodigoECF(AlinhaEsquerda(Texto, Largura));
}

// Called once a sale, a subtotal or a cancellation has been accepted. The partial totals kept from
// earlier reads no longer match the coupon, and fsTotalPago, the sum TotalPago falls back on, has
// to start again before the payments.
void TZIVoECFBematech::FimDeAlteracao()
{
    fsTotalPago = 0;
    fsTotalizadoresParciais.clear();
}

// Reads a register as a byte of flags. An empty answer or a failed read gives 0, so callers that
// test bits see all flags as off and get no exception. The cast to quint8 keeps bytes from 0x80 up
// from turning negative.
int TZIVoECFBematech::RegistroByte(int Numero)
{
    try {
        const QByteArray r = RetornaInfoECF(QString::number(Numero));
        return r.isEmpty() ? 0 : quint8(r.at(0));
    } catch (const Exception&) {
        return 0;
    }
}

// ---- the fiscal coupon

void TZIVoECFBematech::AbreCupom()
{
    QByteArray consumidor;
    const TZIVoECFConsumidor& c = *Consumidor();
    // The fields are positional, 29, 30 and 80 bytes wide, so a later one is sent just when the
    // one before it is present: no name without a document, no address without a name. Printers
    // without fs25MFD take the document alone.
    if (!Trim(c.Documento()).isEmpty()) {
        consumidor = TextoECF(c.Documento(), 29);
        if (fs25MFD && !Trim(c.Nome()).isEmpty()) {
            consumidor += Latin1(c.Nome(), 30);
            if (!Trim(c.Endereco()).isEmpty())
                consumidor += Latin1(c.Endereco(), 80);
        }
    }
    ReiniciaAvisoPoucoPapel();
    SetAguardaImpressao(true);
    // The opcode is a zero byte, so it is built with a count; a string literal would end at it and
    // send nothing.
    Comando(QByteArray(1, 0x00) + consumidor, 0, 10);
    // Marked after the command, so a refused opening leaves the buyer unsent. FechaCupom reads
    // this mark and prints the buyer in the footer when it is not set.
    if (!consumidor.isEmpty())
        Consumidor()->SetEnviado(true);
    fsTotalPago = 0;
}

void TZIVoECFBematech::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                 const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                 const QString& DescontoAcrescimo, int CodDepartamento)
{
    // The quantity fields have at most 7 digits with 3 implied decimals, which leaves 4 digits for
    // the whole part. The check comes before anything is sent.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    const QString descricao = Trim(Descricao);
    const QByteArray unidade = TextoECF(Unidade, 2);
    const QByteArray aliquota = AliquotaECF.toLatin1();
    const bool acrescimo = Acrescimo(DescontoAcrescimo);

    // Chooses between three item commands. The rounded item ">I" needs the MFD and the
    // ArredondaItemMFD setting; "?" serves the other fs25MFD printers and also surcharges on older
    // ones; the last form has a single adjustment field and is left with discounts.
    if (fpMFD && ArredondaItemMFD()) {
        // Both slots are present in the command, and the unused one is 0000. The NUL closes them
        // because the width varies: 10 % is 1000 plus NUL, 10.00 is 00001000 plus NUL.
        QByteArray desconto = QByteArray("0000") + NUL, acrescimoCampo = desconto;
        if (ValorDescontoAcrescimo != 0)
            (acrescimo ? acrescimoCampo : desconto) = CampoDesconto(ValorDescontoAcrescimo, TipoDescontoAcrescimo) + NUL;
        const QByteArray cmd = ">I" + TextoECF(Codigo, 14) + aliquota + unidade + CampoNumerico(Qtd, 3, 7) +
                               CampoNumerico(ValorUnitario, 3, 8) + desconto + acrescimoCampo + descricao.toLatin1() +
                               NUL;
        try {
            Comando(cmd, 0);
        } catch (const EZIVoECFErro&) {
            // Bit 0x04 of the status byte separates an unknown command from other errors, such as
            // a refused rate; those go to the caller, since another form of the same sale would
            // not answer them.
            if (!(fsST1 & 0x04))
                throw;
            // The firmware does not know the rounded item: sell it in another form.
            SetArredondaItemMFD(false);
            // With the setting now off, the second pass goes to the "?" form or the plain one. It
            // gets the original arguments, because each form encodes them differently, and it
            // calls FimDeAlteracao itself, hence the return.
            VendeItem(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                      TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
            return;
        }
    } else if (fs25MFD || (DescontoAcrescimo.trimmed().toUpper() != u"D" && ValorDescontoAcrescimo > 0)) {
        SetArredondaItemMFD(false);
        QByteArray valor(10, '0');
        if (TipoDescontoAcrescimo != u"%")
            valor = Centavos(ValorDescontoAcrescimo, 10);
        else {
            // This command takes the adjustment as cents, so a percentage is worked out here,
            // following the printer's own rounding mode so that both reach the same total.
            const bool arredonda = Arredonda();
            const double total = ArredondaDecimais(Qtd * ValorUnitario, 2, arredonda ? raABNT : raMeioAcima);
            // Multiplying the total by the percentage gives cents directly, as the division by 100
            // and the change to cents cancel out. For 2 x 0.39 with 10 %, 0.78 x 10 is 7.8: 8
            // cents when rounding, 7 when truncating.
            valor = CampoNumerico(total * ValorDescontoAcrescimo, 0, 10, arredonda ? acArredonda : acTrunca);
        }
        const QByteArray zeros(10, '0');
        // Here the price comes before the quantity, the reverse of ">I". The discount takes the
        // first ten digits of the pair and the surcharge the last ten, with zeros in the other.
        // Code and description are not padded, so a NUL ends each.
        const QByteArray cmd = "?" + aliquota + CampoNumerico(ValorUnitario, 3, 9) + CampoNumerico(Qtd, 3, 7) +
                               (acrescimo ? zeros + valor : valor + zeros) + "01" + QByteArray(20, '0') + unidade +
                               CodificarPaginaDeCodigoECF(Trim(Codigo)) + NUL + descricao.left(200).toLatin1() + NUL;
        Comando(cmd, 0);
    } else {
        SetArredondaItemMFD(false);
        // A whole quantity goes in 4 digits and a fractional one in 7 with 3 decimals: 2 gives
        // 0002, 1.5 gives 0001500.
        const QByteArray qtd = Qtd == std::trunc(Qtd) ? CampoNumerico(Qtd, 0, 4) : CampoNumerico(Qtd, 3, 7);
        // A price that changes when rounded to cents needs the third decimal. The opcode must
        // agree with it, since the field is 8 digits wide either way: 2.50 goes as 00000250 under
        // 0x09, 2.505 as 00002505 under "8".
        const bool tresDecimais = ArredondaDecimais(ValorUnitario, 2, raMeioAcima) != ValorUnitario;
        const QByteArray preco = CampoNumerico(ValorUnitario, tresDecimais ? 3 : 2, 8);
        const QByteArray cmd = QByteArray(1, tresDecimais ? '8' : 0x09) + TextoECF(Codigo, 13) +
                               Latin1(descricao, 29) + aliquota + qtd + preco +
                               CampoDesconto(ValorDescontoAcrescimo, TipoDescontoAcrescimo);
        // The item command has no unit and holds 29 characters of description, so the unit and the
        // longer text travel in commands of their own, sent before the sale. A version that is not
        // a number reads as 0 and skips both.
        if (NumVersao().toInt() > 299) {
            if (!Trim(Unidade).isEmpty())
                Comando(">3" + unidade, 0);
            if (DescricaoGrande() && descricao.size() > 29)
                Comando(">4" + descricao.left(200).toLatin1(), 0);
        }
        Comando(cmd, 0);
    }
    FimDeAlteracao();
}

void TZIVoECFBematech::VendeItemEx(
    const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd, double ValorUnitario,
    double ValorDescontoAcrescimo, const QString& Unidade, const QString& TipoDescontoAcrescimo,
    const QString& DescontoAcrescimo, int, const QString& EAN13, int CasasDecimaisQtde, int CasasDecimaisValor,
    QChar ArredondaTrunca, const QString& NCM, const QString& CFOP, const QString& InformacaoAdicional,
    double TotalDosTributos, int OrigemProduto, const QString& CST_ICMS, int ModalidadeBCICMS,
    double PercentualReducaoBCICMS, const QString& CSOSN, double ValorBaseCalculoSN, double ValorICMSRetidoSN,
    double AliquotaCalculoCreditoSN, double ValorCreditoICMSSN, const QString&, const QString&, const QString&, int,
    const QString& CodigoIBGE, int ModalidadeBCICMSST, double PercentualMargemICMSST,
    double PercentualReducaoBCICMSST, double ValorReducaoBCICMSST, double AliquotaICMSST, double ValorICMSST,
    double ValorICMSDesonerado, int MotivoDesoneracaoICMS, const QString& CST_PIS, double BaseCalculoPIS,
    double AliquotaPIS, double ValorPIS, double QuantidadeVendidaPIS, double ValorAliquotaPIS,
    const QString& CST_COFINS, double BaseCalculoCOFINS, double AliquotaCOFINS, double ValorCOFINS,
    double QuantidadeVendidaCOFINS, double ValorAliquotaCOFINS, const QString& CEST)
{
    // Same limit as in VendeItem, checked before the command is built.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    auto texto = [&](const QString& T, int Largura) { return TextoECF(T, Largura); };
    // Yields exactly one byte, a blank for an empty text, so the fields after it keep their
    // positions.
    auto primeiro = [&](const QString& T) { return T.isEmpty() ? QByteArray(" ") : T.left(1).toLatin1(); };
    auto cem = [](double V, int Largura) { return CampoNumerico(V, 2, Largura); };
    // No padding: the field is as wide as the number, so the codes passed through it must be 0 to
    // 9 or the rest of the command shifts.
    auto decimal = [](int V) { return QByteArray::number(V); };

    // From here to the send, the fields follow the printer's layout and not the order of the
    // parameters. There are no separators, so a changed width or order moves all that comes after.
    QByteArray cmd(1, 0x0A);
    cmd += texto(Codigo, 14) + texto(EAN13, 13) + Latin1(Descricao, 120) + texto(AliquotaICMS, 2) +
           texto(Unidade, 2);
    // The caller sets the implied decimals: a quantity of 1.5 becomes 0001500 with three and
    // 0000150 with two.
    cmd += CampoNumerico(Qtd, CasasDecimaisQtde, 7) + CampoNumerico(ValorUnitario, CasasDecimaisValor, 8) +
           QString(ArredondaTrunca).toLatin1() + primeiro(TipoDescontoAcrescimo) + cem(ValorDescontoAcrescimo, 8);
    cmd += texto(NCM, 8) + texto(CFOP, 4) + texto(CST_ICMS, 2) + decimal(OrigemProduto) + texto(CSOSN, 3) +
           cem(ValorBaseCalculoSN, 8) + cem(ValorICMSRetidoSN, 8) + Latin1(InformacaoAdicional, 80) +
           primeiro(DescontoAcrescimo) + CampoNumerico(Trim(CodigoIBGE), 7);
    cmd += decimal(ModalidadeBCICMS) + cem(PercentualReducaoBCICMS, 4) + decimal(ModalidadeBCICMSST) +
           cem(PercentualMargemICMSST, 4) + cem(PercentualReducaoBCICMSST, 4) + cem(ValorReducaoBCICMSST, 15) +
           cem(AliquotaICMSST, 4) + cem(ValorICMSST, 15) + cem(ValorICMSDesonerado, 15) +
           CampoNumerico(QString::number(MotivoDesoneracaoICMS), 2);
    cmd += cem(AliquotaCalculoCreditoSN, 4) + cem(ValorCreditoICMSSN, 15) + cem(TotalDosTributos, 8) +
           texto(CST_PIS, 2) + cem(BaseCalculoPIS, 15) + cem(AliquotaPIS, 4) + cem(ValorPIS, 15) +
           cem(QuantidadeVendidaPIS, 15) + cem(ValorAliquotaPIS, 15) + texto(CST_COFINS, 2);
    cmd += cem(BaseCalculoCOFINS, 15) + cem(AliquotaCOFINS, 4) + cem(ValorCOFINS, 15) +
           cem(QuantidadeVendidaCOFINS, 15) + cem(ValorAliquotaCOFINS, 15);
    Comando(cmd, 0);
    // Done before the CEST is sent, so the sale is accounted for even if that second command
    // fails.
    FimDeAlteracao();

    // The sale command has no room for the CEST. It follows separately and names the item by its
    // number, which the printer assigns during the sale, so it cannot go first.
    const QString cest = SoNumeros(CEST);
    if (!cest.isEmpty())
        Comando(">_C" + CampoNumerico(QString::number(NumUltItem()), 3) + CampoNumerico(cest, 7), 0);
}

void TZIVoECFBematech::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                     const QString& TipoDescontoAcrescimo, int NumItem)
{
    // Printers without fs25MFD get no command, and the caller gets no error.
    if (!fs25MFD)
        return;
    // Item 0 stands for the last one sold, whose number is read from the printer.
    const int item = NumItem == 0 ? NumUltItem() : NumItem;
    // A surcharge of 5 % on item 12 gives ]A0120500. The QByteArray around the opcode is needed,
    // since a literal plus a char would move a pointer instead of joining text.
    Comando(QByteArray("]") + (Acrescimo(DescontoAcrescimo) ? 'A' : 'D') + CampoNumerico(QString::number(item), 3) +
                CampoDesconto(ValorDescontoAcrescimo, TipoDescontoAcrescimo),
            0);
}

void TZIVoECFBematech::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    if (!fs25MFD)
        return;
    const int item = NumItem == 0 ? NumUltItem() : NumItem;
    // Names the item and the kind of adjustment without an amount; the letter must match the kind
    // that was applied.
    Comando(QByteArray("r") + (Acrescimo(TipoAcrescimoDesconto) ? 'A' : 'D') + CampoNumerico(QString::number(item), 3),
            0);
}

void TZIVoECFBematech::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // The direction travels as the letter from Sinal, ahead of the 14 digits of the amount.
    Comando(" " + Sinal(DescontoAcrescimo) + Centavos(DescontoAcrescimo, 14), 0);
    FimDeAlteracao();
}

void TZIVoECFBematech::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                       bool, int)
{
    // The note is cut at 80 bytes.
    Comando("H" + CodFormaPagto.toLatin1() + Centavos(Valor, 14) + Observacao.left(80), 0);
    // Reached once the printer has accepted the payment, so a refused one is not counted. Rounding
    // to cents keeps the sum in step with the amount sent.
    fsTotalPago += ArredondaDecimais(Valor, 2, raMeioAcima);
}

void TZIVoECFBematech::FechaCupom(const QByteArray& Observacao, int)
{
    QByteArray rodape;
    const TZIVoECFConsumidor& c = *Consumidor();
    // A buyer already sent at the opening is not repeated. Otherwise the lines nest as in
    // AbreCupom: the name needs a document and the address needs a name.
    if (!c.Enviado() && !c.Documento().isEmpty()) {
        rodape += "CNPJ/CPF: " + CodificarPaginaDeCodigoECF(c.Documento()) + '\n';
        if (!c.Nome().isEmpty()) {
            rodape += "Nome: " + c.Nome().toLatin1() + '\n';
            if (!c.Endereco().isEmpty())
                rodape += "Endereco: " + c.Endereco().toLatin1() + '\n';
        }
    }
    rodape += Observacao;
    if (!Operador().isEmpty()) {
        if (!rodape.isEmpty())
            rodape += '\n';
        rodape += "Operador: " + CodificarPaginaDeCodigoECF(Operador());
    }
    // The text ends in a line break even when there is nothing to print, so the command is not
    // sent with an empty footer.
    if (!rodape.endsWith('\n'))
        rodape += '\n';
    // The cut keeps the start, so with a long note it is the end of the note and the operator line
    // that go.
    rodape = rodape.left(492);
    SetAguardaImpressao(true);
    Comando('"' + rodape, 0, 15);
    fsTotalPago = 0;
}

void TZIVoECFBematech::CancelaCupom(int)
{
    // A failed read gives 0, which skips the extra steps below on older printers and still reaches
    // the cancellation.
    const int f = RegistroByte(17);
    if (!(f & 0x20)) {
        if (fs25MFD) {
            // With bit 0x40 of register 65 set, "f" goes ahead of the cancellation. Its failure is
            // ignored so that the cancellation is tried anyway.
            if (RegistroByte(65) & 0x40) {
                SetAguardaImpressao(true);
                try {
                    Comando("f", 0, 5);
                } catch (const Exception&) {
                }
            }
        } else if (f & 0x01) {
            // The printer cancels no coupon without items.
            VendeItem(QStringLiteral("00000"), QStringLiteral("CUPOM SERA CANCELADO"), QStringLiteral("NN"), 1, 0.01,
                      0, QString(), QStringLiteral("%"), QStringLiteral("D"), -1);
        }
    }
    SetAguardaImpressao(true);
    Comando(QByteArray(1, 0x0E), 0, 15);
    FimDeAlteracao();
    // Without the MFD the report is closed whatever the state; with it, just when the printer
    // still says it is in one. An error here must not make a finished cancellation look failed.
    if (!fpMFD || Estado() == estRelatorio) {
        try {
            FechaRelatorio();
        } catch (const Exception&) {
        }
    }
}

void TZIVoECFBematech::CancelaItemVendido(int NumItem)
{
    // The item number has 4 digits here, against 3 in the item adjustment commands.
    Comando(QByteArray(1, 0x1F) + CampoNumerico(QString::number(NumItem), 4), 0);
}

void TZIVoECFBematech::AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                                           const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                                           const QString& Plataforma, TZIVoECFTipoBilhete Tipo,
                                           const QString& UFDestino, const QString& PassageiroRG,
                                           const QString& PassageiroNome, const QString& PassageiroEnd)
{
    // The type is sent as a bare number, so a value outside the enumeration is refused before
    // anything is printed.
    if (int(Tipo) < int(tbRodIntermun) || int(Tipo) > int(tbAquInternac))
        throw EZIVoECFErro(QStringLiteral("Tipo de Bilhete de passagem desconhecido!"));
    // A fixed layout, with 80 blanks between the line and the agency that must stay to keep the
    // later fields in place. In the date mask mm is the month and nn the minutes, two digits per
    // part, the order DataDeDigitos reads.
    const QByteArray cmd = "%011" + TextoECF(Origem, 40) + TextoECF(Destino, 40) + TextoECF(Linha, 40) +
                           QByteArray(80, ' ') + TextoECF(Agencia, 40) +
                           FormatDateTime(QStringLiteral("ddmmyyhhnnss"), DataHora).toLatin1() +
                           TextoECF(Poltrona, 2) + TextoECF(Plataforma, 3) + QByteArray::number(int(Tipo)) +
                           TextoECF(UFDestino, 2) + TextoECF(PassageiroRG, 29) + TextoECF(PassageiroNome, 30) +
                           TextoECF(PassageiroEnd, 80);
    ReiniciaAvisoPoucoPapel();
    SetAguardaImpressao(true);
    Comando(cmd, 0, 10);
    // The passenger went in the command, but the buyer held in Consumidor did not, so FechaCupom
    // still has to print it.
    Consumidor()->SetEnviado(false);
    fsTotalPago = 0;
}

// ---- the non-fiscal receipt

void TZIVoECFBematech::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                         const QByteArray& Obs, int IndiceBMP)
{
    fsTotalizadoresParciais.clear();
    if (fs25MFD) {
        TZIVoECFClass::NaoFiscalCompleto(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
        return;
    }
    // The ESC printer takes the whole receipt in one command.
    const TZIVoECFFormaPagamento* fpg = AchaFPGIndice(CodFormaPagto);
    // The command carries the payment method's description, not its index, so an index that is not
    // in the table cannot be sent.
    if (!fpg)
        throw EZIVoECFErro(QStringLiteral("Forma de pagamento: %1 não encontrada").arg(CodFormaPagto));
    SetAguardaImpressao(true);
    Comando(QByteArray(1, 0x19) + CodCNF.toLatin1() + Centavos(Valor, 14) + TextoECF(fpg->Descricao(), 16), 0, 13);
}

void TZIVoECFBematech::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // Without fs25MFD nothing goes to the printer yet: the kind, amount and payment are gathered
    // in the fsNF fields by the calls that follow, and FechaNaoFiscal sends them in one command.
    // Clearing them drops an abandoned receipt.
    fsNFCodCNF.clear();
    fsNFValor = 0;
    fsTotalizadoresParciais.clear();
    if (!fs25MFD)
        return;
    SetAguardaImpressao(true);
    QString documento = TrimRight(CPF_CNPJ), nome = Nome, endereco = Endereco;
    // Each field is padded to its full width so that the next one starts where the printer expects
    // it.
    if (!documento.isEmpty()) {
        documento = AlinhaEsquerda(documento, 29);
        if (!nome.isEmpty()) {
            nome = AlinhaEsquerda(nome, 30);
            if (!endereco.isEmpty())
                endereco = AlinhaEsquerda(endereco, 80);
        }
    }
    const QByteArray consumidor = CodificarPaginaDeCodigoECF(documento + nome + endereco);
    Comando("M" + consumidor, 0, 5);
}

void TZIVoECFBematech::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    fsTotalizadoresParciais.clear();
    if (fs25MFD) {
        // SA and SU take the numbers after the printer's 28 kinds; any other code passes
        // unchanged.
        const QString tipo = CodCNF == u"SA" ? QStringLiteral("29") : CodCNF == u"SU" ? QStringLiteral("30") : CodCNF;
        Comando("N" + tipo.toLatin1() + Centavos(Valor, 14), 0);
        return;
    }
    // The single command has room for one kind and one amount, so a second item is refused instead
    // of replacing the first.
    if (!fsNFCodCNF.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Essa versão de ECF apenas permite o registro de 1 Item não Fiscal"));
    fsNFCodCNF = CodCNF;
    fsNFValor = Valor;
}

void TZIVoECFBematech::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray&)
{
    if (fs25MFD) {
        fsTotalizadoresParciais.clear();
        Comando("O" + Sinal(DescontoAcrescimo) + Centavos(DescontoAcrescimo, 14), 0);
        return;
    }
    // A discount comes as a negative number. The amount stops at zero: 10.00 with -15.00 gives 0,
    // which FechaNaoFiscal then refuses.
    fsNFValor = std::max(0.0, fsNFValor + DescontoAcrescimo);
}

void TZIVoECFBematech::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor,
                                                const QByteArray& Observacao, bool ImprimeVinculado)
{
    // Newer printers get the same payment command as a coupon, and it adds to fsTotalPago. On the
    // others the method is just kept, and a later call replaces it.
    fsNFCodFPG.clear();
    fsTotalizadoresParciais.clear();
    if (fs25MFD)
        EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
    else
        fsNFCodFPG = CodFormaPagto;
}

void TZIVoECFBematech::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    fsTotalizadoresParciais.clear();
    if (fs25MFD) {
        FechaCupom(Observacao, IndiceBMP);
        return;
    }
    // Closing a receipt that lacks its kind, its payment or its amount would print nothing
    // and look done: refuse it.
    if (fsNFCodCNF.isEmpty() || fsNFCodFPG.isEmpty() || fsNFValor <= 0)
        throw EZIVoECFErro(QStringLiteral("Comprovante não fiscal incompleto"));
    NaoFiscalCompleto(fsNFCodCNF, fsNFValor, fsNFCodFPG, Observacao, IndiceBMP);
    // Cleared after the printer has accepted the receipt; if the command fails, the data stays and
    // closing can be tried again.
    fsNFCodCNF.clear();
    fsNFCodFPG.clear();
    fsNFValor = 0;
}

void TZIVoECFBematech::CancelaNaoFiscal()
{
    // On older printers nothing has been sent before the closing, so there is nothing to cancel
    // there.
    if (fs25MFD)
        Comando("Q", 0);
}

// ---- recovery

void TZIVoECFBematech::CorrigeEstadoErro(bool Reducao)
{
    // Works from the mildest step up: a command whose failure is ignored, a pause, the inherited
    // recovery, and then a forced cancellation if a sale is still open.
    try {
        Comando("F", 0);
    } catch (const Exception&) {
    }
    Dorme(200);
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    // The state is read again after the inherited recovery, which may already have left the
    // document.
    const TZIVoECFEstado e = Estado();
    if (e == estVenda || e == estPagamento) {
        try {
            // Opening fails if a coupon is already open, and that is expected. The two calls have
            // separate try blocks so that the cancellation runs either way.
            AbreCupom();
        } catch (const Exception&) {
        }
        try {
            CancelaCupom(0);
        } catch (const Exception&) {
        }
    }
}

// The Daruma driver's fiscal coupon per dialect (opening, items and their discounts and
// cancellations, subtotal, payments, closing with the consumer, cancelling) and the
// cheque printed by the printer.

#include "ZIVoECFDaruma.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

namespace {
// Closes each text of variable length in a command. An empty text still sends its FFh, so the
// fields after it keep their place.
const char FF = char(0xFF);


// Used on item descriptions before their FFh, so padding is neither sent nor printed. Only spaces
// at the end go; a text of spaces alone becomes empty.
QByteArray SemBrancosDireita(QByteArray Texto)
{
    while (!Texto.isEmpty() && Texto.back() == ' ')
        Texto.chop(1);
    return Texto;
}


// The quantity as the older ESC printers take it: written with the program's decimal
// separator, rounded so that it fits Largura when longer, the separator replaced by
// Separador (or removed) and zeros put on the left.
QByteArray TextoQuantidade(double Qtd, int Largura, const QString& Separador)
{
    const QChar sep = FormatoBrasil().DecimalSeparator;
    QString t = FloatToStr(Qtd);
    if (t.size() > Largura) {
        // Without a separator p is 0 and the whole width counts as decimals. With a comma as
        // separator, 1234,56 in a width of 6 gives p = 5, leaves one decimal and becomes 1234,6.
        const int p = t.indexOf(sep) + 1;
        t = FloatToStr(ArredondaDecimais(Qtd, std::max(0, Largura - p), raMeioAcima));
    }
    t.replace(sep, Separador);
    return ZerosEsquerda(t, Largura).toLatin1();
}

// Any letter other than D, in either case, counts as a surcharge, and so does an empty text.
bool EhDesconto(const QString& DescontoAcrescimo) { return DescontoAcrescimo.toUpper() == QLatin1String("D"); }
}  // namespace

// ---- helpers

void TZIVoECFDaruma::LimpaEstadoPagamento()
{
    // The same value the field starts with, marking that no amount to pay is known; zero would
    // mean a coupon fully paid.
    fsTotalAPagar = -987654;
    fsEmPagamento = false;
    // The cached ESC F4h reply holds counters and totals that the step just done has changed.
    fsRet244.clear();
}

// The comparison relies on the order of TZIVoModelosDaruma, so a new model must be placed there
// with care.
bool TZIVoECFDaruma::UsaModoPreVenda() const { return ModoPreVenda() && fsModeloDaruma > fs700M; }

// Changes the caller's index in place and runs before the closing command is built, so a refused
// index raises while the coupon is still open.
void TZIVoECFDaruma::VerificaIndiceBMP(int& IndiceBMP, const QByteArray& Texto)
{
    if (IndiceBMP > 5)
        throw EZIVoECFErro(QStringLiteral("Indice do bitmap deve ser um valor entre 1 e 5, ou 0 para nenhum."));
    // A bar code in the text takes precedence over the bitmap: the index becomes 0 and no bitmap
    // prefix is sent.
    if (IndiceBMP > 0 && PossuiTagCodBarra(QString::fromLatin1(Texto)))
        IndiceBMP = 0;
}

void TZIVoECFDaruma::RespostaCampo(const QString& Nome, const QByteArray& Valor)
{
    // Only appends. The operations clear the list at their start, so that it holds just the fields
    // of their own replies.
    RespostasComando().append(Nome + u'=' + QString::fromLatin1(Valor));
}

// ---- the coupon

void TZIVoECFDaruma::AbreCupom()
{
    // Everything remembered of the previous coupon is dropped before the exchange, so a failed
    // opening cannot leave the old numbers behind as if they were the new ones.
    RespostasComando().clear();
    fsSubTotal = 0;
    fsNumCupom.clear();
    fsNumCCF.clear();
    fsNumUltimoItem = 0;
    ReiniciaAvisoPoucoPapel();
    SetAguardaImpressao(true);
    if (fpMFD) {
        TZIVoECFConsumidor* c = Consumidor();
        const QByteArray r = Comando(FsF(0xC8) + CodificarPaginaDeCodigoECF(c->Documento().left(20)) + FF +
                                     CodificarPaginaDeCodigoECF(c->Nome().left(30)) + FF +
                                     CodificarPaginaDeCodigoECF(c->Endereco().left(79)) + FF);
        // The consumer went with the opening, so FechaCupom will not send it again. The ESC
        // dialects open without it and leave it to the closing.
        c->SetEnviado(true);
        // Reply positions are 1-based and inclusive: 10 to 15 are the six digits of the COO, 16 to
        // 21 those of the CCF.
        const QByteArray coo = Trecho(r, 10, 15).trimmed(), ccf = Trecho(r, 16, 21).trimmed();
        RespostaCampo(QStringLiteral("COO"), coo);
        RespostaCampo(QStringLiteral("CCF"), ccf);
        fsNumCupom = QString::fromLatin1(coo);
        fsNumCCF = QString::fromLatin1(ccf);
        if (UsaModoPreVenda())
            Comando(QByteArray(1, FS) + 'C' + char(0xE2) + '1');
    } else
        Comando(Esc(0xC8), 8);
    LimpaEstadoPagamento();
}

// Each dialect has its own field layout. The MFD printers get the discount or surcharge as a
// second command after the sale, while the two ESC dialects carry it inside the sale command.
void TZIVoECFDaruma::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                               double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                               const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                               int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    // Checked before the replies are cleared or anything is sent; 99999 itself still passes.
    if (Qtd > 99999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 99999."));
    RespostasComando().clear();
    const QByteArray aliquota = AliquotaECF.toLatin1();
    const QByteArray codigo = CodificarPaginaDeCodigoECF(Codigo);
    const QByteArray unidade = CodificarPaginaDeCodigoECF(Unidade);
    const QByteArray descricao = CodificarPaginaDeCodigoECF(Descricao);
    const bool desconto = EhDesconto(DescontoAcrescimo);
    const bool percentual = TipoDescontoAcrescimo == QLatin1String("%");

    if (fpMFD) {
        // The twelve zeros leave the discount field of the sale empty, as the discount follows in
        // its own command, whose value is also twelve characters wide.
        const QByteArray campos = CampoNumerico(Qtd, DecimaisQtd(), 7) + CampoNumerico(ValorUnitario, DecimaisPreco(), 8) +
                                  QByteArray(12, '0') + (DescricaoGrande() ? "00" : "18") + Ajusta(codigo, 14) +
                                  Ajusta(unidade, 3);
        const QByteArray texto = SemBrancosDireita(descricao.left(233)) + FF;
        QByteArray r;
        // Models above the FS700L take the newer sale command whatever their firmware. The FS700L
        // needs version digits above 10000: 010400 counts as 10400 and passes, 010000 does not.
        const bool novo = fsModeloDaruma > fs700L ||
                          (fsModeloDaruma == fs700L && SoNumeros(fsNumVersao).toLongLong() > 10000);
        if (novo)
            r = Comando(FsF(0xCF) + aliquota + campos + (ArredondaItemMFD() ? "A" : "T") + texto);
        else {
            // The older command has no place for the rounding letter, so rounding is requested
            // beforehand. If the printer refuses, the setting is switched off and the item is
            // still sold; later items no longer ask.
            if (ArredondaItemMFD()) {
                try {
                    Comando(QByteArray(1, FS) + 'C' + char(0xDB) + 'A');
                } catch (const Exception&) {
                    SetArredondaItemMFD(false);
                }
            }
            r = Comando(FsF(0xC9) + aliquota + campos + texto);
        }
        RespostaCampo(QStringLiteral("NumeroItem"), Trecho(r, 10, 12));
        RespostaCampo(QStringLiteral("ValorLiquido"), Trecho(r, 14, 24));
        // The printer numbers the items; its 007 is kept as 7.
        fsNumUltimoItem = Trecho(r, 10, 12).toInt();
        // The number the printer has just returned ties the discount to this item. The sale is
        // already registered by then, so an error here does not undo it.
        if (ValorDescontoAcrescimo > 0)
            DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo,
                                          Trecho(r, 10, 12).toInt());
    } else if (DialetoFS2000()) {
        SetArredondaItemMFD(false);
        // Ten characters in every case: all zeros for no discount, a code and nine digits for an
        // amount, or a code, five zeros and four digits for a percentage. The code is 1 or 0 for a
        // discount, 3 or 2 for a surcharge.
        QByteArray valor = QByteArray(10, '0');
        if (ValorDescontoAcrescimo > 0) {
            if (!percentual)
                valor = (desconto ? "1" : "3") + CampoNumerico(ValorDescontoAcrescimo, 2, 9);
            else
                valor = (desconto ? "0" : "2") + QByteArray("00000") + CampoNumerico(ValorDescontoAcrescimo, 2, 4);
        }
        Comando(Esc(0xCA) + aliquota + Ajusta(codigo, 18) + valor + CampoNumerico(ValorUnitario, 3, 10) +
                CampoNumerico(Qtd, 3, 8) + Ajusta(unidade, 2) + SemBrancosDireita(descricao.left(200)) + FF);
    } else {
        SetArredondaItemMFD(false);
        double percentualItem = ValorDescontoAcrescimo;
        // These printers take only a percentage, so an amount is converted over the gross value:
        // 2.00 on 4 units at 5.00 is 2 / 20 * 100 = 10%. A gross value of zero gives 0 instead of
        // a division by zero.
        if (!percentual) {
            const double bruto = ValorUnitario * Qtd;
            percentualItem = bruto != 0 ? ValorDescontoAcrescimo / bruto * 100 : 0;
        }
        const QByteArray valor = (desconto ? "0" : "1") + CampoNumerico(percentualItem, 2, 4);
        const int versao = fsNumVersao.toInt();
        int byte = 0xE1;
        QByteArray cod = Ajusta(codigo, 13), preco, qtd, texto;
        // Below version 345 the description is a fixed 30 characters without a terminator; from
        // 345 on it varies up to 174 and ends in FFh.
        if (versao < 345) {
            byte = 0xD7;
            cod += "000";
            preco = CampoNumerico(ValorUnitario, 2, 9);
            qtd = TextoQuantidade(Qtd, 5, QString());
            texto = Ajusta(descricao, 30);
        } else {
            texto = SemBrancosDireita(descricao.left(174)) + FF;
            // A quantity that two decimals cannot hold needs another command, with the quantity in
            // thousandths: 1.234 becomes 00001234. A quantity of 1.25 stays with E1h and goes as
            // 001,25.
            if (Qtd != ArredondaDecimais(Qtd, 2, raMeioAcima)) {
                byte = 0xDF;
                preco = CampoNumerico(ValorUnitario, 3, 10);
                qtd = TextoQuantidade(ArredondaDecimais(Qtd, 3, raMeioAcima) * 1000, 8, QString());
            } else {
                cod += "000";
                preco = CampoNumerico(ValorUnitario, 3, 9);
                qtd = TextoQuantidade(Qtd, 6, QStringLiteral(","));
            }
        }
        Comando(Esc(byte) + aliquota + cod + valor + preco + qtd + Ajusta(unidade, 2) + texto);
    }
    LimpaEstadoPagamento();
}

void TZIVoECFDaruma::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                   const QString& TipoDescontoAcrescimo, int NumItem)
{
    // On the ESC dialects the discount can only go with the sale itself, so nothing is sent here.
    if (!fpMFD)
        return;
    const bool desconto = EhDesconto(DescontoAcrescimo);
    QByteArray valor;
    // Both forms fill twelve characters: a code and eleven digits for an amount, or a code, four
    // digits and seven zeros for a percentage.
    if (TipoDescontoAcrescimo != QLatin1String("%"))
        valor = (desconto ? "1" : "3") + CampoNumerico(ValorDescontoAcrescimo, 2, 11);
    else
        valor = (desconto ? "0" : "2") + CampoNumerico(ValorDescontoAcrescimo, 2, 4) + "0000000";
    Comando(FsF(0xCA) + Inteiro(NumItem, 3) + valor);
}

void TZIVoECFDaruma::LegendaInmetroProximoItem()
{
    if (fpMFD)
        Comando(QByteArray(1, FS) + 'C' + char(0xD7) + '1');
}

void TZIVoECFDaruma::CancelaItemVendido(int NumItem)
{
    RespostasComando().clear();
    if (fpMFD) {
        const QByteArray r = Comando(FsF(0xCB) + Inteiro(NumItem, 3));
        // The value starts at position 13 here but at position 10 in the reply to a partial
        // cancellation.
        RespostaCampo(QStringLiteral("ValorCancelado"), Trecho(r, 13, 23));
    } else
        Comando(Esc(DialetoFS2000() ? 0xCC : 0xCD) + Inteiro(NumItem, 3));
}

void TZIVoECFDaruma::CancelaItemVendidoParcial(int NumItem, double Quantidade)
{
    RespostasComando().clear();
    // Only the MFD printers have this command here; on the others the call just leaves the replies
    // empty.
    if (!fpMFD)
        return;
    const QByteArray r = Comando(FsF(0xCC) + Inteiro(NumItem, 3) + CampoNumerico(Quantidade, DecimaisQtd(), 7));
    RespostaCampo(QStringLiteral("ValorCancelado"), Trecho(r, 10, 20));
}

void TZIVoECFDaruma::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Q_UNUSED(TipoAcrescimoDesconto);
    if (fpMFD)
        Comando(FsF(0xCD) + Inteiro(NumItem, 3));
}

void TZIVoECFDaruma::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    RespostasComando().clear();
    // The sign selects the code: negative is a discount (1), positive a surcharge (3). Zero goes
    // as a discount of zero.
    const QByteArray campo = (DescontoAcrescimo <= 0 ? "1" : "3") + CampoNumerico(DescontoAcrescimo, 2, 12);
    if (fpMFD) {
        const QByteArray r = Comando(FsF(0xCE) + campo, 5);
        RespostaCampo(QStringLiteral("SubTotal"), Trecho(r, 10, 21));
        fsSubTotal = Centesimos(Trecho(r, 10, 21));
    } else
        Comando(Esc(DialetoFS2000() ? 0xCE : 0xF1) + campo, 5);
    fsEmPagamento = true;
    // The starting balance that EfetuaPagamento counts down on the ESC dialects, so the subtotal
    // must come before the payments.
    fsTotalAPagar = Subtotal();
    fsRet244.clear();
}

void TZIVoECFDaruma::CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto)
{
    if (!fpMFD)
        return;
    // The letters D and A become the printer's 0 and 1; any other character is sent as it came.
    const QChar t = TipoAcrescimoDesconto == u'D' ? u'0' : TipoAcrescimoDesconto == u'A' ? u'1' : TipoAcrescimoDesconto;
    Comando(FsF(0xD0) + QString(t).toLatin1());
}

void TZIVoECFDaruma::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                     bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    RespostasComando().clear();
    const QByteArray valor = CampoNumerico(Valor, 2, 12);
    const QByteArray indice = CodFormaPagto.toLatin1();
    if (fpMFD) {
        const QByteArray r = Comando(FsF(0xD1) + indice + valor + Observacao.left(84) + FF, 2);
        fsTotalAPagar = Centesimos(Trecho(r, 10, 22));
        // Position 10 is the sign and 11 to 22 the digits. A plus is left out of the field and
        // anything else is written as a minus: +000000001000 gives Saldo=000000001000.
        QByteArray saldo = Trecho(r, 11, 22);
        if (Trecho(r, 10, 10) != "+")
            saldo = '-' + saldo;
        RespostaCampo(QStringLiteral("Saldo"), saldo);
    } else {
        Comando(Esc(DialetoFS2000() ? 0xCF : 0xF2) + indice + valor + Observacao.left(48) + FF, 2);
        // The balance is kept by the driver here, not taken from a reply. Rounding after each
        // payment stops binary fractions from piling up: 30.00 less 10.10 stays exactly 19.90. It
        // goes below zero when more is paid than is due.
        fsTotalAPagar = ArredondaDecimais(fsTotalAPagar - Valor, 2, raMeioAcima);
    }
    fsEmPagamento = true;
    fsRet244.clear();
}

void TZIVoECFDaruma::EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                      double Valor, const QByteArray& Observacao)
{
    if (!fpMFD)
        return;
    Comando(FsF(0xE4) + CodFormaPagtoEstornar.toLatin1() + CodFormaPagtoEfetivar.toLatin1() +
            CampoNumerico(Valor, 2, 12) + Observacao.left(619) + FF);
}

void TZIVoECFDaruma::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    RespostasComando().clear();
    TZIVoECFConsumidor* c = Consumidor();
    // Sent only when the opening did not already carry it.
    if (!c->Enviado()) {
        SetAguardaImpressao(true);
        // The consumer's identification never stops the closing.
        try {
            auto cod = [this](const QString& T) { return CodificarPaginaDeCodigoECF(T); };
            // An MFD printer of version 010400 skips this form and, not being an FS-2000, takes
            // the ESC C9h one at the end.
            if (fpMFD && fsNumVersao != QLatin1String("010400"))
                Comando(FsF(0xF0) + cod(c->Documento().left(20)) + FF + cod(c->Nome().left(30)) + FF +
                        cod(c->Endereco().left(79)) + FF);
            else if (DialetoFS2000())
                Comando(Esc(0xD0) + Ajusta(Ajusta(cod(c->Documento()), 27) + Ajusta(cod(c->Nome()), 42) +
                                               Ajusta(cod(c->Endereco()), 42),
                                           153));
            else
                Comando(Esc(0xC9) + Ajusta(cod(c->Nome()), 84) + Ajusta(cod(c->Endereco()), 84) +
                        Ajusta(cod(c->Documento()), 84));
            // Reached only when the command succeeded, so a failed identification stays marked as
            // not sent.
            c->SetEnviado(true);
        } catch (const Exception&) {
        }
    }
    QByteArray obs = Observacao;
    obs.replace("\n", "\r\n");
    obs += FF;
    SetAguardaImpressao(true);
    if (fpMFD) {
        VerificaIndiceBMP(IndiceBMP, Observacao);
        // The bitmap is chosen by a prefix within the message itself: index 2 puts ESC B2 before
        // the text.
        if (IndiceBMP > 0)
            obs = QByteArray(1, ESC) + 'B' + QByteArray::number(IndiceBMP) + obs;
        const QByteArray r = Comando(FsF(0xD2) + '0' + obs, 5);
        RespostaCampo(QStringLiteral("COO"), Trecho(r, 10, 15));
        RespostaCampo(QStringLiteral("TotalLiquido"), Trecho(r, 16, 27));
        // The final total outlives the closing, as clearing the payment state does not touch
        // fsSubTotal.
        fsSubTotal = Centesimos(Trecho(r, 16, 27));
    } else
        Comando(Esc(DialetoFS2000() ? 0xD1 : 0xF3) + obs, 10);
    LimpaEstadoPagamento();
}

// On an MFD printer it checks that there is something to cancel, cancels the later documents and
// then the coupon. The ESC dialects take a single command.
void TZIVoECFDaruma::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    RespostasComando().clear();
    fsNumCupom.clear();
    SetAguardaImpressao(true);
    if (fpMFD) {
        // The register number stays in a string of its own: written right after \xC8 in one
        // literal, its digits would be read as part of the hexadecimal escape.
        const QByteArray r46 = Comando(QByteArray("\x1CR\xC8") + "046");
        if (Trecho(r46, 6, 6) == "0")
            throw EZIVoECFCMDInvalido(QStringLiteral("Não existe documento para cancelar."));
        // The documents pending after the coupon are cancelled first; that never stops
        // the cancellation itself. Without a register 50 number there is nothing to walk.
        try {
            const int ultimo = Trecho(Comando(QByteArray("\x1CR\xC8") + "050"), 6, 11).toInt();
            if (ultimo > 0) {
                const int atual = NumCupom().toInt();
                // Goes from the newest document back, stopping short of the number in register 50:
                // with 120 there and 123 current, it cancels 123, 122 and 121.
                for (int coo = atual; coo > ultimo; --coo) {
                    Comando(FsF(0xD6), 15);
                    Comando(FsF(0xDA) + Inteiro(coo, 6) + FF + FF + FF, 15);
                    Comando(FsF(0xD6), 15);
                }
            }
        } catch (const Exception&) {
        }
        SetAguardaImpressao(true);
        const QByteArray r = Comando(FsF(0xD3), 15);
        RespostaCampo(QStringLiteral("COO"), Trecho(r, 10, 15));
        RespostaCampo(QStringLiteral("CCF"), Trecho(r, 16, 21));
        RespostaCampo(QStringLiteral("ValorCancelado"), Trecho(r, 22, 33));
        // Cleared again because the NumCupom call in the walk may have stored a number since.
        fsNumCupom.clear();
        fsNumCCF.clear();
    } else
        Comando(Esc(DialetoFS2000() ? 0xD3 : 0xCE), 15);
    LimpaEstadoPagamento();
    FechaRelatorio();
}

// ---- cheque

void TZIVoECFDaruma::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                                   const QDateTime& Data, const QString& Observacao)
{
    // The notifications can set this to false. It is looked at only after the request to position
    // the cheque and the one for the authentication; elsewhere the answer has no effect.
    bool continuar = true;
    AvisarEstadoCheque(chqIdle, continuar);
    // Converted to a number first, so that bank 1 goes as 001.
    const QByteArray banco = Inteiro(StrToInt(Banco), 3);
    const QByteArray favorecido = CodificarPaginaDeCodigoECF(Trim(Favorecido).left(65));
    const QByteArray cidade = CodificarPaginaDeCodigoECF(Trim(Cidade).left(25));
    const QByteArray obs = CodificarPaginaDeCodigoECF(Trim(Observacao).left(80));
    const QByteArray data = Data.toString(QStringLiteral("ddMMyyyy")).toLatin1();
    // The sign is dropped: -150.00 prints as 150.00.
    const QByteArray valor = CampoNumerico(std::abs(Valor), 2, 12);

    // Bank, city, date and payee are loaded first; the value goes last, after the operator has had
    // the chance to decline.
    Comando(Esc(0xBE) + "20");
    Comando(QByteArray(1, ESC) + 'b' + banco);
    Comando(QByteArray(1, ESC) + 'c' + cidade + FF);
    Comando(QByteArray(1, ESC) + 'd' + data);
    Comando(QByteArray(1, ESC) + 'f' + favorecido + FF);
    SetAguardaImpressao(true);
    AvisarEstadoCheque(chqPosicione, continuar);
    if (!continuar) {
        CancelaImpressaoCheque();
        return;
    }
    AvisarEstadoCheque(chqImprimindo, continuar);
    Comando(QByteArray(1, ESC) + 'v' + valor);
    AvisarEstadoCheque(chqRetire, continuar);
    // The extra text is a second pass with its own confirmation, after the cheque has been
    // printed. An empty text skips it, and declining it cancels only this pass.
    if (!obs.isEmpty()) {
        SetAguardaImpressao(true);
        AvisarEstadoCheque(chqAutenticacao, continuar);
        if (continuar)
            Comando(QByteArray(1, ESC) + 't' + obs + FF);
        else
            CancelaImpressaoCheque();
    }
}

void TZIVoECFDaruma::CancelaImpressaoCheque() { Comando(QByteArray(1, ESC) + "mE"); }

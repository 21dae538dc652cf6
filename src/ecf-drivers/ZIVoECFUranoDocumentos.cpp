// The Urano driver's tables (rates, payment methods, non-fiscal receipt kinds), the fiscal
// coupon, the other documents and the readings.

#include "ZIVoECFUrano.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoECFDadosRZ.h"

#include <cmath>

namespace {
// Day, month and two-digit year without separators: 5 March 2024 gives "050324".
QByteArray Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }

// Counts the steps between the dates, not the days covered: from the 1st to the 3rd gives 2, and a
// caller that needs both ends adds 1.
int Dias(const QDateTime& Inicial, const QDateTime& Final) { return int(Inicial.date().daysTo(Final.date())); }

// Neither pads nor cuts, so a code sent through it must already have the width its field needs, as
// the two-digit indexes of the tables do.
QByteArray Texto(const QString& T) { return T.toLatin1(); }
}  // namespace

// ---- tax rates

void TZIVoECFUrano::CarregaAliquotas()
{
    // Has to come first: the loop uses fpAliquotas without testing it.
    TZIVoECFClass::CarregaAliquotas();
    try {
        for (int i = 0; i <= 6; ++i) {
            // Registers 34 to 40, one round trip each.
            const QString dado = Registro(34 + i);
            // The number is read up to the first character that is not part of it (an
            // ISS rate carries its "S" in the 4th character).
            qsizetype fim = 0;
            while (fim < dado.size() && (dado.at(fim).isDigit() || dado.at(fim) == u',' || dado.at(fim) == u'.'))
                ++fim;
            QString numero = dado.left(fim);
            const qsizetype virgula = numero.indexOf(u',');
            if (virgula >= 0)
                numero[virgula] = FormatoBrasil().DecimalSeparator;
            const double valor = StrToFloatDef(numero, 0);
            // Empty, zero and unreadable slots are left out, but the others keep their slot
            // number: with register 35 empty, the rate in register 36 still gets index "02".
            if (valor <= 0)
                continue;
            TZIVoECFAliquota* aliq = fpAliquotas->New();
            aliq->SetIndice(ZerosEsquerda(i, 2));
            aliq->SetAliquota(valor);
            // A text such as "5,0S" gives the rate 5.0 from its first three characters and type S
            // from the fourth.
            if (dado.mid(3, 1) == QLatin1String("S"))
                aliq->SetTipo(u'S');
        }
    } catch (...) {
        // A half-read table must not survive: LerTotaisAliquota loads only when the pointer is
        // null and would take the partial list as complete.
        fpAliquotas.reset();
        throw;
    }
}

void TZIVoECFUrano::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    int p = 0;
    for (TZIVoECFAliquota* aliq : *fpAliquotas)
        aliq->SetTotal(ValorRegistro(6 + p++));
}

TZIVoECFAliquota* TZIVoECFUrano::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QChar c0 = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0);
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        // The caller's argument is rewritten to the printer's fixed code. The null result here
        // means that no table entry stands behind it, so the code to use is the one in
        // AliquotaICMS.
        AliquotaICMS = c0 == u'F' ? QStringLiteral("16") : c0 == u'I' ? QStringLiteral("17") : QStringLiteral("18");
        return nullptr;
    }
    if (c0 == u'T')
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// ---- payment methods and non-fiscal receipt kinds

void TZIVoECFUrano::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    try {
        for (int j = 0; j <= 9; ++j) {
            // Registers 42 to 51. A blank description is an unused slot; it is skipped without
            // renumbering the ones after it.
            const QString descricao = Trim(Registro(42 + j).left(22));
            if (descricao.isEmpty())
                continue;
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(ZerosEsquerda(j, 2));
            fpg->SetDescricao(descricao);
        }
    } catch (...) {
        // Dropped whole on failure, so that the next use loads it again instead of working with
        // part of the methods.
        fpFormasPagamento.reset();
        throw;
    }
}

void TZIVoECFUrano::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    int p = 0;
    for (TZIVoECFFormaPagamento* fpg : *fpFormasPagamento)
        fpg->SetTotal(ValorRegistro(52 + p++));
}

// The printer takes no programming of payment methods or receipt kinds from here.
void TZIVoECFUrano::ProgramaFormaPagamento(QByteArray&, bool, const QString&)
{
    ErroNaoImplementado(QStringLiteral("ProgramaFormaPagamento"));
}

void TZIVoECFUrano::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        for (int i = 0; i <= 14; ++i) {
            // Registers 62 to 76 hold the 15 receipt kinds, and the index is the distance from 62:
            // register 65 becomes "03".
            const QString descricao = Trim(Registro(62 + i).left(22));
            if (descricao.isEmpty())
                continue;
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(ZerosEsquerda(i, 2));
            cnf->SetDescricao(descricao);
            fpComprovantesNaoFiscais->Add(cnf);
        }
    } catch (...) {
        // As with the other tables, a failed read leaves no partial list behind.
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFUrano::ProgramaComprovanteNaoFiscal(QByteArray&, const QString&, const QString&)
{
    ErroNaoImplementado(QStringLiteral("ProgramaComprovanteNaoFiscal"));
}

// ---- the fiscal coupon

void TZIVoECFUrano::AbreCupom()
{
    ReiniciaAvisoPoucoPapel();
    try {
        EnviaComando("00XXXXX");
    } catch (const Exception& E) {
        // The header was printed already: the coupon goes on.
        if (!E.Message().contains(QStringLiteral("já impresso")))
            throw;
    }
    // Also reached when the header had been printed already, so the payments of the new coupon
    // start from zero in both cases.
    fsTotalPago = 0;
}

void TZIVoECFUrano::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    // Refused before anything is sent, so no item is left on the coupon without its surcharge. A
    // value of 0 marked "A" passes and is sold plainly.
    if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo == QLatin1String("A"))
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() +
                                  QStringLiteral(" não permite Acréscimo por Item"));

    QByteArray quantidade, preco, flag;
    // The flag tells the two layouts apart and must agree with the fields. Whole: 3 units at 2.50
    // go as "0000003", price "000000250" in cents, flag "0". Fractional: 1.5 units at 2.50 go as
    // "001,500", price "000002500" in thousandths, flag "2".
    if (Qtd == std::round(Qtd)) {
        quantidade = CampoNumerico(Qtd, 0, 7);
        preco = CampoNumerico(ValorUnitario, 2, 9);
        flag = "0";
    } else {
        // "nnn,nnn" holds no thousands digit.
        if (Qtd >= 1000)
            throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade fracionária deve ser inferior a 1000."));
        // Seven digits of thousandths: 1.5 gives "0001500". The first digit is dropped, the next
        // three are the units and the last three the fraction, which is why 1000 and above are
        // refused.
        const QByteArray milesimos = CampoNumerico(Qtd, 3, 7);
        quantidade = milesimos.mid(1, 3) + ',' + milesimos.mid(4, 3);
        preco = CampoNumerico(ValorUnitario, 3, 9);
        flag = "2";
    }
    QByteArray desconto;
    if (ValorDescontoAcrescimo > 0) {
        // A percentage is turned into money. Dividing by 100 for the percent and multiplying by
        // 100 for the cents cancel out, so the plain product is already in cents: 10% on 2 units
        // at 5.00 is 10 * 5.00 * 2 = 100, that is 1.00.
        const QByteArray valor = TipoDescontoAcrescimo == QLatin1String("%")
                                     ? CampoNumerico(ValorDescontoAcrescimo * ValorUnitario * Qtd, 0, 11)
                                     : CampoNumerico(ValorDescontoAcrescimo, 2, 9);
        desconto = "030" + CampoTexto("Desconto Aplicado", 26) + valor + "XXXXX";
    }

    // The fields follow one another without separators, so each width counts: one byte more or
    // less shifts everything after it. Code, description and unit are converted to the printer's
    // code page before being cut, so the widths apply to the bytes sent.
    EnviaComando("01" + CampoTexto(CodificarPaginaDeCodigoECF(Codigo), 13) +
                     CampoTexto(CodificarPaginaDeCodigoECF(Descricao), 66) + quantidade + preco + Texto(AliquotaECF) +
                     CampoTexto(CodificarPaginaDeCodigoECF(Unidade), 2) + flag + "XXXXX",
                 20);
    // A separate command after the sale. If the sale throws, no discount goes out; if the discount
    // throws, the item has already been sold.
    if (!desconto.isEmpty())
        EnviaComando(desconto);
    fsTotalPago = 0;
}

void TZIVoECFUrano::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // The sign picks the command and the amount goes without it: -5.00 sends "100", ten blanks and
    // "0000000500". With 0 nothing is sent.
    if (DescontoAcrescimo != 0)
        EnviaComando((DescontoAcrescimo > 0 ? "090" : "100") + QByteArray(10, ' ') +
                     CampoNumerico(std::abs(DescontoAcrescimo), 2, 10) + "XXXXX");
    // Runs even when no command was sent: payments are summed from the subtotal on.
    fsTotalPago = 0;
}

void TZIVoECFUrano::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                    bool ImprimeVinculado, int)
{
    EnviaComando("04" + Texto(CodFormaPagto) + CampoTexto(Observacao, 17) + CampoNumerico(Valor, 2, 11) +
                 (ImprimeVinculado ? "1" : "0") + "XXXXX");
    // Added only after the command returned, so a payment refused with an exception is not
    // counted. Rounding both the value and the sum keeps binary remainders from piling up over
    // several payments.
    fsTotalPago = ArredondaDecimais(fsTotalPago + ArredondaDecimais(Valor, 2, raMeioAcima), 2, raMeioAcima);
}

void TZIVoECFUrano::FechaCupom(const QByteArray& Observacao, int)
{
    const QString documento = Trim(Consumidor()->Documento());
    if (!documento.isEmpty()) {
        // Padded to 18 for its field, hence the trim before its length is taken below: 11
        // characters send the type "0", any other length sends "1".
        const QByteArray doc = CampoTexto(CodificarPaginaDeCodigoECF(documento), 18);
        EnviaComando("34" + CampoTexto("IDENTIFICACAO DO CONSUMIDOR", 42) + (doc.trimmed().size() == 11 ? "0" : "1") +
                     doc + QByteArray(84, ' ') + "XXXXX");
    }
    // A blank message sends no command. Like the consumer's data, it has to go out before the
    // closing command, while the coupon is still open.
    if (!Trim(QString::fromLatin1(Observacao)).isEmpty())
        EnviaComando("170" + CampoTexto(Observacao, 192) + "XXXXX", 10);
    EnviaComando("050" + Operador8() + "XXXXX", 10);
    fsTotalPago = 0;
}

QByteArray TZIVoECFUrano::Operador8() { return CampoTexto(CodificarPaginaDeCodigoECF(Operador()), 8); }

void TZIVoECFUrano::CancelaCupom(int)
{
    // The state picks between cancelling the closed coupon and the open one. In other states
    // neither command is sent and only a possible open report is closed below.
    const TZIVoECFEstado estado = Estado();
    if (estado == estLivre)
        EnviaComando("081" + Operador8() + "XXXXX", 20);  // the last coupon
    else if (estado == estVenda || estado == estPagamento)
        EnviaComando("07" + Operador8() + "XXXXX", 20);  // the open one
    // Asks the printer for its state again, so it acts on what is open after the cancellation.
    FechaRelatorio();
    fsTotalPago = 0;
}

void TZIVoECFUrano::CancelaItemVendido(int NumItem)
{
    EnviaComando("02" + CampoTexto("Item Cancelado", 22) + CampoNumerico(QString::number(NumItem), 3) + "XXXXX");
}

// ---- other documents

// The receipt opens with its first item.
void TZIVoECFUrano::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                      const QByteArray& Obs, int IndiceBMP)
{
    using P = TPassoNaoFiscal;
    using F = TFalhaPasso;
    // A failure of the item simply goes to the caller, as no receipt is open yet. From the payment
    // on there is one on the printer, so a failure has to cancel it.
    NaoFiscalPorPassos({{P::RegistraItem, F::Propaga}, {P::PagamentoCupom, F::Cancela}, {P::FechaCupom, F::Cancela}},
                       CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

// Sends nothing, and the customer data given here is not kept for the item that follows.
void TZIVoECFUrano::AbreNaoFiscal(const QString&, const QString&, const QString&) {}

void TZIVoECFUrano::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    // Twenty blanks stand between the code and the value, and the Obs argument is not sent. A
    // value of 25.50 goes as "000002550".
    EnviaComando("41" + Texto(CodCNF) + QByteArray(20, ' ') + CampoNumerico(Valor, 2, 9) + "XXXXX");
}

void TZIVoECFUrano::AbreGaveta() { EnviaComando("19XXXXX", 5); }

// Differs from ReducaoZ only in the third digit: "110" is the reading, "111" closes the day, so
// take care when editing either.
void TZIVoECFUrano::LeituraX() { EnviaComando("110XXXXX", 35); }

// The date argument is not sent.
void TZIVoECFUrano::ReducaoZ(const QDateTime&) { EnviaComando("111XXXXX", 35); }

// The report opens with its first line.
void TZIVoECFUrano::AbreRelatorioGerencial(int) {}

void TZIVoECFUrano::LinhaRelatorioGerencial(const QByteArray& Linha, int)
{
    const int colunas = Colunas();
    // Decoded first so that the wrapping counts characters, then encoded again line by line below.
    QStringList linhas = QuebraLinhas(DecodificarPaginaDeCodigoECF(Linha), colunas).split(u'\n');
    linhas.removeLast();  // after the last line end
    // Ten lines go in each command: 23 lines make blocks of 10, 10 and 3. An empty list sends
    // nothing.
    for (qsizetype i = 0; i < linhas.size(); i += 10) {
        QByteArray bloco;
        // Padding each line to the full width replaces the line ends, which are not sent.
        for (qsizetype j = i; j < std::min(i + 10, linhas.size()); ++j)
            bloco += CampoTexto(CodificarPaginaDeCodigoECF(linhas.at(j)), colunas);
        // The command has a fixed body of 480 bytes, ten lines of 48 columns. The cut also keeps
        // the fill length below from going negative when the columns are wider.
        bloco = bloco.left(480);
        // Three lines of 48 columns take 144 bytes and get 336 zero bytes; without the fill the
        // closing "XXXXX" would move forward.
        bloco += QByteArray(480 - bloco.size(), '\0');
        EnviaComando("06" + bloco + "XXXXX", 35);
    }
}

void TZIVoECFUrano::AbreCupomVinculado(const QString&, const QString& CodFormaPagto, const QString&, double)
{
    // The payment method is only checked against the table. The command itself is fixed text, and
    // neither the method, the COO nor the value is sent.
    if (!AchaFPGIndice(CodFormaPagto))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + CodFormaPagto +
                           QStringLiteral(" não foi cadastrada."));
    EnviaComando("4400000001XXXXX");
}

void TZIVoECFUrano::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFUrano::FechaRelatorio()
{
    // Asks for the state first and sends the closing only with a report open, so it can be called
    // when there may be nothing to close, as CancelaCupom does.
    if (Estado() == estRelatorio)
        EnviaComando("12" + Operador8() + "XXXXX", 5);
}

void TZIVoECFUrano::PulaLinhas(int NumLinhas)
{
    // 0 stands for the configured spacing between coupons, not for no lines.
    if (NumLinhas == 0)
        NumLinhas = LinhasEntreCupons();
    EnviaComando("200" + CampoNumerico(QString::number(NumLinhas), 2) + "XXXXX");
}

// The printer keeps no summer-time state and no rounding setting.
void TZIVoECFUrano::MudaHorarioVerao() {}

void TZIVoECFUrano::MudaHorarioVerao(bool EHorarioVerao)
{
    // HorarioVerao is constantly false here, so false does nothing and true calls the empty
    // overload; no command goes out either way.
    if (EHorarioVerao != HorarioVerao())
        MudaHorarioVerao();
}

void TZIVoECFUrano::MudaArredondamento(bool) {}

// ---- fiscal memory

void TZIVoECFUrano::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool)
{
    // The eight blanks take the place of the two reduction numbers used by the other form. The
    // wait grows by 30 for each day, both ends included: from the 1st to the 3rd is (2 + 1) * 30 =
    // 90.
    EnviaComando("160" + Data6(DataInicial) + Data6(DataFinal) + QByteArray(8, ' ') + "XXXXX",
                 (Dias(DataInicial, DataFinal) + 1) * 30);
}

void TZIVoECFUrano::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool)
{
    // The same layout with "161": the two dates are blank and the reductions fill four characters
    // each. Reductions 10 to 12 wait (12 - 10 + 1) * 30 = 90.
    EnviaComando("161" + QByteArray(12, ' ') + CampoNumerico(QString::number(ReducaoInicial), 4) +
                     CampoNumerico(QString::number(ReducaoFinal), 4) + "XXXXX",
                 (ReducaoFinal - ReducaoInicial + 1) * 30);
}

void TZIVoECFUrano::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                               QStringList& Linhas, bool)
{
    fsBytesResp = -1;  // the first read completes the reply
    // The status byte is still taken off and checked before the data returns. The wait is the
    // usual one plus 1 for every five whole days of the period: 30 days add 6, fewer than 5 add
    // nothing.
    const QByteArray r = EnviaComando("16" + Data6(DataInicial) + Data6(DataFinal) + QByteArray(8, '0') + "XXXXX",
                                      Dias(DataInicial, DataFinal) / 5 + TimeOut());
    // Cleared only after the exchange, so a failed reading leaves the caller's list as it was.
    Linhas.clear();
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

// The printer sends no reading by reductions over the line.
void TZIVoECFUrano::LeituraMemoriaFiscalSerial(int, int, QStringList&, bool)
{
    ErroNaoImplementado(QStringLiteral("LeituraMemoriaFiscalSerial"));
}

// The Epson driver's documents other than the fiscal coupon: non-fiscal receipts,
// management reports, linked coupons and their reversal, the X reading (printed and
// captured), the Z reduction and the recovery from an error state.

#include "ZIVoECFEpson.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <algorithm>

namespace {
// Builds and sends the commands that open, fill, close and cancel printed documents outside the
// coupon. Simple commands go through Envia, while those with several typed parameters are filled
// in EpsonComando() and sent by EnviaEpson(). The answer is read from EpsonResposta(), which the
// next exchange replaces. LimparCache(true) usually follows a document change, so later readers
// ask the printer again, and GuardaResposta comes after that clearing. fsTotalPago runs across
// calls: a registered item or a subtotal sets it to zero and payments add to it.
QByteArray Bytes(const QString& Texto) { return Texto.toLatin1(); }
}  // namespace

// ---- non-fiscal receipt

void TZIVoECFEpson::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // Kept in the printer's code page, as the component keeps an identified consumer.
    if (!Trim(CPF_CNPJ).isEmpty())
        Consumidor()->AtribuiConsumidor(CPF_CNPJ, QString::fromLatin1(CodificarPaginaDeCodigoECF(Nome)),
                                        QString::fromLatin1(CodificarPaginaDeCodigoECF(Endereco)));
    // A blank CPF_CNPJ does not drop a consumer assigned earlier; that one is still sent, and
    // before the receipt is opened.
    if (Consumidor()->Atribuido())
        EnviaConsumidor(QStringLiteral("0001"));
    Envia(QStringLiteral("0E01"), QStringLiteral("0000"), {QByteArray()});
    LimparCache(true);
}

void TZIVoECFEpson::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    Q_UNUSED(Obs);
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0E15"));
    c.AddParamString(Bytes(CodCNF));
    c.AddParamDouble(Valor, 2);
    EnviaEpson();
    // Reached only when the printer accepted the item; a refused command leaves the running total
    // as it was.
    fsTotalPago = 0;
    LimparCache(true);
}

void TZIVoECFEpson::CancelaItemNaoFiscal(int AItem)
{
    Envia(QStringLiteral("0E18"), QStringLiteral("0004"), {QByteArray::number(AItem)});
}

void TZIVoECFEpson::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    fsTotalPago = 0;
    if (DescontoAcrescimo == 0)
        return;
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0E16"));
    c.SetExtensao(DescontoAcrescimo < 0 ? QStringLiteral("0006") : QStringLiteral("0007"));
    c.AddParamDouble(qAbs(DescontoAcrescimo), 2);
    EnviaEpson();
    LimparCache(true);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
}

void TZIVoECFEpson::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                             bool ImprimeVinculado)
{
    Q_UNUSED(ImprimeVinculado);
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0E1A"));
    c.AddParamString(Bytes(CodFormaPagto));
    c.AddParamDouble(Valor, 2);
    // The note is cut into two parameters of 40 bytes: 55 bytes give 40 and 15, a short note
    // leaves the second one empty, and whatever lies past 80 bytes is not sent.
    c.AddParamString(Observacao.left(40));
    c.AddParamString(Observacao.mid(40, 40));
    EnviaEpson();
    // Both the value and the sum are rounded to cents, so three payments of 0.10 add up to 0.30
    // and binary residue does not build up between calls.
    fsTotalPago = ArredondaDecimais(fsTotalPago + ArredondaDecimais(Valor, 2, raMeioAcima), 2, raMeioAcima);
    LimparCache(true);
    GuardaResposta(QStringLiteral("TotalAPagar"), 0);
    GuardaResposta(QStringLiteral("TotalTroco"), 1);
}

// The footer and the PAF lines have to go out while the receipt is still open, so 0E06 comes last.
void TZIVoECFEpson::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    EnviaRodape(Observacao);
    EnviaPAF();
    Envia(QStringLiteral("0E06"), QStringLiteral("0001"));
    LimparCache(true);
}

void TZIVoECFEpson::CancelaNaoFiscal()
{
    Envia(QStringLiteral("0E18"), QStringLiteral("0008"), {"1"});
    LimparCache(true);
    GuardaResposta(QStringLiteral("SubTotal"), 0);
    GuardaResposta(QStringLiteral("ValorCancelado"), 1);
}

// Runs the receipt in two calls: the steps up to the payment first, then the closing alone, so
// that a failure of the closing can be told apart and handled here.
void TZIVoECFEpson::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                      const QByteArray& Obs, int IndiceBMP)
{
    NaoFiscalPorPassos({{TPassoNaoFiscal::Abre, TFalhaPasso::Propaga},
                        {TPassoNaoFiscal::RegistraItem, TFalhaPasso::Cancela},
                        {TPassoNaoFiscal::Subtotaliza, TFalhaPasso::Ignora},
                        {TPassoNaoFiscal::Pagamento, TFalhaPasso::Ignora}},
                       CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
    try {
        NaoFiscalPorPassos({{TPassoNaoFiscal::Fecha, TFalhaPasso::Propaga}}, CodCNF, Valor, CodFormaPagto, Obs,
                           IndiceBMP);
    } catch (const Exception& E) {
        // The printer refuses the footer text: the receipt closes without it.
        if (E.Message().contains(QLatin1String("0A27"))) {
            // The second closing differs in its empty text and in its failure policy, which is now
            // Cancela instead of Propaga.
            NaoFiscalPorPassos({{TPassoNaoFiscal::Fecha, TFalhaPasso::Cancela}}, CodCNF, Valor, CodFormaPagto,
                               QByteArray(), IndiceBMP);
            return;
        }
        // Any other closing error tries to cancel the receipt. A failure of that cancellation is
        // swallowed, so the caller gets the closing error that started it.
        try {
            CancelaNaoFiscal();
        } catch (const Exception&) {
        }
        throw;
    }
}

void TZIVoECFEpson::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                               const QString& DescricaoFPG, int IndiceBMP)
{
    // The comparison ignores case and outer spaces, so " suprimento " is also replaced; other
    // descriptions go to the base class unchanged.
    const QString cnf = Trim(DescricaoCNF).toUpper() == QLatin1String("SUPRIMENTO") ? QStringLiteral("FUNDO DE TROCO")
                                                                                  : DescricaoCNF;
    TZIVoECFClass::Suprimento(Valor, Obs, cnf, DescricaoFPG, IndiceBMP);
}

// ---- management reports and linked coupons

void TZIVoECFEpson::AbreRelatorioGerencial(int Indice)
{
    // Indexes below 2 are sent as 1, so 0 and -3 both select report 1, while 5 stays 5.
    Envia(QStringLiteral("0E01"), QStringLiteral("0004"), {QByteArray::number(Indice < 2 ? 1 : Indice)});
    LimparCache(true);
}

// Wraps the text to the printer's columns and sends one 0E02 per resulting line. The first refused
// line ends the loop, so the lines after it are not printed.
void TZIVoECFEpson::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    QString texto = QuebraLinhas(QString::fromLatin1(Linha), Colunas());
    texto.remove(u'\r');
    QStringList linhas = texto.split(u'\n');
    // Text ending in a line break leaves an empty last piece: "A\nB\n" splits into A, B and an
    // empty string. That piece is dropped, but a lone empty string stays and prints as a blank
    // line.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    for (const QString& l : linhas) {
        try {
            Envia(QStringLiteral("0E02"), QStringLiteral("0000"), {Bytes(l)});
        } catch (const Exception& E) {
            // On this code the report is closed before the error goes on. The inner catch keeps a
            // failed closing from hiding the error of the line itself.
            if (E.Message().contains(QLatin1String("0E01"))) {
                try {
                    FechaRelatorio();
                } catch (const Exception&) {
                }
            }
            throw;
        }
    }
}

void TZIVoECFEpson::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFEpson::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                       const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(COO);
    Q_UNUSED(CodComprovanteNaoFiscal);
    // An unknown payment method is refused before anything is sent to the printer.
    if (!AchaFPGIndice(CodFormaPagto))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi cadastrada.").arg(CodFormaPagto));
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("0E30"));
    c.AddParamString(Bytes(CodFormaPagto));
    c.AddParamDouble(Valor, 2);
    c.AddParamString("1");
    c.AddParamString(QByteArray());
    EnviaEpson();
    LimparCache(true);
}

// Can be called with no report open: the closing commands go out only when Estado() answers
// estRelatorio, and the caches are dropped either way. Estado() makes its own exchange, so the
// previous reply is gone afterwards.
void TZIVoECFEpson::FechaRelatorio()
{
    if (Estado() == estRelatorio) {
        EnviaPAF();
        Envia(QStringLiteral("0E06"), QStringLiteral("0001"));
    }
    LimparCache(true);
}

// Reverses linked coupons from the newest backwards and returns how many were reversed; it returns
// 0 when the last document is not a docCCD.
int TZIVoECFEpson::EstornaCCD(bool Todos)
{
    if (TipoUltimoDocumento() != docCCD)
        return 0;
    Envia(QStringLiteral("0907"));
    const int coo = Inteiro(EpsonResposta().Params().value(0));
    const int limite = Inteiro(EpsonResposta().Params().value(12));
    int n = 0;
    while (coo - n > limite) {
        Envia(QStringLiteral("0E30"), QStringLiteral("0001"),
              {QByteArray(), QByteArray(), QByteArray(), QByteArray::number(coo - n)});
        // The reversal is closed as a report before the next one is requested.
        FechaRelatorio();
        ++n;
        if (!Todos)
            break;
    }
    return n;
}

// ---- readings and reduction

void TZIVoECFEpson::LeituraX()
{
    TZIVoECFEpsonComando& c = EpsonComando();
    // Estado() runs its own exchange while the argument is evaluated, so that exchange is over
    // before this frame is begun.
    c.SetComando(Estado() == estRequerX ? QStringLiteral("0805") : QStringLiteral("0802"));
    c.SetTimeOut(TempoInicioMsg() + 2);
    EnviaEpson();
    LimparCache(true);
}

// Asks with the Primeiro extension, then repeats with Proximo while the continuation flag is "S".
// With MaisNoFim the flag is the last parameter and the text precedes it, as in L1, L2, S; without
// it the flag is at index 1 and the text starts at index 2. Linhas is cleared only after the first
// request succeeds, so a failure there leaves the caller's list untouched.
void TZIVoECFEpson::LeituraEmBlocos(const QString& Codigo, const QString& Primeiro, const QString& Proximo,
                                    const QList<QByteArray>& Params, bool MaisNoFim, QStringList& Linhas)
{
    Envia(Codigo, Primeiro, Params);
    Dorme(200);
    Linhas.clear();
    for (;;) {
        const QList<QByteArray> p = EpsonResposta().Params();
        if (p.size() <= 1)
            break;
        const QList<QByteArray> linhas = MaisNoFim ? p.mid(0, p.size() - 1) : p.mid(2);
        for (const QByteArray& l : linhas)
            Linhas.append(DecodificarPaginaDeCodigoECF(l));
        if ((MaisNoFim ? p.last() : p.at(1)) != "S")
            break;
        try {
            Envia(Codigo, Proximo, Params);
        } catch (const Exception&) {
            // A failure on a later block ends the reading without an error, keeping the lines
            // gathered so far.
            break;
        }
    }
}

void TZIVoECFEpson::LeituraXSerial(QStringList& Linhas)
{
    LeituraEmBlocos(QStringLiteral("0802"), QStringLiteral("0001"), QStringLiteral("0003"), {}, false, Linhas);
}

// Sends the reduction with a date and time when one is given, or with two empty parameters when
// DataHora is the zero date. The parameter hides the clock reader of the same name, hence the
// this-> in the call below.
void TZIVoECFEpson::ReducaoZ(const QDateTime& DataHora)
{
    bool comData = !EhDataHoraZero(DataHora);
    QDateTime quando = DataHora;
    if (comData) {
        // The printer takes at most 5 minutes of difference from its own clock.
        const QDateTime relogio = this->DataHora();
        // With the clock at 18:00:00, a request for 18:12:00 becomes 18:05:00. std::clamp returns
        // a reference that may point to a temporary, so the result is copied in the same
        // statement.
        quando = std::clamp(quando, relogio.addSecs(-300), relogio.addSecs(300));
    }
    bool semDataTentado = false;
    bool cupomCancelado = false;
    // At most three sends happen: the first, one after dropping the date and one after cancelling
    // the coupon. The frame is rebuilt on each turn because the extension and parameters may have
    // changed.
    for (;;) {
        TZIVoECFEpsonComando& c = EpsonComando();
        c.SetComando(QStringLiteral("0801"));
        c.SetTimeOut(TempoInicioMsg() + 30);
        if (comData) {
            c.SetExtensao(QStringLiteral("0001"));
            c.AddParamDateTime(quando, u'D');
            c.AddParamDateTime(quando, u'H');
        } else {
            c.AddParamString(QByteArray());
            c.AddParamString(QByteArray());
        }
        try {
            EnviaEpson();
            break;
        } catch (const Exception& E) {
            const QString m = E.Message();
            // Each recovery once: the same refusal again ends in its error.
            if ((m.contains(QLatin1String("0107")) || m.contains(QLatin1String("0503"))) && !semDataTentado) {
                semDataTentado = true;
                comData = false;
                continue;
            }
            if (m.contains(QLatin1String("0102")) && !cupomCancelado) {
                cupomCancelado = true;
                // An error from this cancellation leaves the method at once and the reduction is
                // not sent again.
                CancelaCupom(0);
                continue;
            }
            throw;
        }
    }
    LimparCache(true);
}

// The base recovery runs first and its errors reach the caller. Only if the printer is still not
// free does 0210 follow, with half a second to settle, and failures of this second part are
// ignored.
void TZIVoECFEpson::CorrigeEstadoErro(bool Reducao)
{
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    try {
        if (Estado() != estLivre) {
            Envia(QStringLiteral("0210"));
            Dorme(500);
        }
    } catch (const Exception&) {
    }
    LimparCache(true);
}

// The fiscal printer component: non-fiscal receipts step by step and in one call, the
// till's withdrawal and top-up receipts, and the reversal of linked vouchers, each in the
// operation frame.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

using namespace ZIVoECFDocumento;

namespace {
// Line break used inside the text of the mirror.
const QString CRLF = QStringLiteral("\r\n");

// The two titles of a cancelled receipt in the mirror.
const QString TituloComprovante = QStringLiteral("* COMPROVANTE NÃO-FISCAL *");
const QString TituloCancelado = QStringLiteral("***      CANCELADO     ***");
}  // namespace

// Leaves the building of the receipt to the driver, which may come back into this component's
// step-by-step methods while this operation is still running. The nested calls then do their own
// mirror and RFD work, which is why there is no mirror step here.
void TZIVoECF::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                 const QByteArray& Obs, int IndiceBMP)
{
    // The arguments are normalised before the frame starts, so the label and the driver work with
    // the same values.
    const QString cnf = Trim(CodCNF);
    const QString forma = Trim(CodFormaPagto);
    const double valor = Arredonda2(Valor);
    const QByteArray obs = TiraDireita(Obs);
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("NaoFiscalCompleto(") + cnf + QStringLiteral(" , ") +
                                            FloatToStr(valor) + QStringLiteral(" , ") + forma + QStringLiteral(" , ")) +
                               obs + " )",
                     .Verifica = false,
                     .Antes =
                         [&] { VerificaAberturaDocumento(true); },
                     // The driver builds the receipt through AbreNaoFiscal ... FechaNaoFiscal of this component.
                     .Driver = [&] { fsECF->NaoFiscalCompleto(cnf, valor, forma, obs, IndiceBMP); },
                     .RFD =
                         [&] {
                             // When the driver went through AbreNaoFiscal, that method has already
                             // written the "CN" record and set the flag. Testing it here avoids a
                             // second record for the same receipt; a driver that left the flag
                             // unset gets its record from this step. The flag is cleared
                             // afterwards for the next receipt.
                             if (!fsRegistrouRFDCNF)
                                 RFDDocumento(QStringLiteral("CN"));
                         },
                     .Depois = [&] { fsRegistrouRFDCNF = false; }});
}

// Starts a receipt that RegistraItemNaoFiscal, SubtotalizaNaoFiscal, EfetuaPagamentoNaoFiscal and
// FechaNaoFiscal then carry on.
void TZIVoECF::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("AbreNaoFiscal( ") + CPF_CNPJ + u',' + Nome + u',' +
                                            Endereco + QStringLiteral(" )")),
                     .Verifica = false,
                     .Antes =
                         [&] {
                             // The opening check comes before the event, so an exception raised by
                             // it keeps the handler from being told of an opening that will not
                             // happen.
                             VerificaAberturaDocumento(true);
                             if (OnAntesAbreNaoFiscal)
                                 OnAntesAbreNaoFiscal(CPF_CNPJ, Nome, Endereco);
                         },
                     .Driver = [&] { fsECF->AbreNaoFiscal(CPF_CNPJ, Nome, Endereco); },
                     .OnErro = OnErrorAbreNaoFiscal,
                     .Espelho =
                         [&] {
                             // The name is set before the document's first text is written, and
                             // RegistraItemNaoFiscal leaves it in place for its items.
                             fsMemoOperacao = QStringLiteral("abrenaofiscal");
                             MemoInicioDocumento(CPF_CNPJ, QStringLiteral("CUPOM NAO FISCAL"));
                         },
                     .RFD =
                         [&] {
                             // The record comes first and the flag second, so a failure while
                             // recording does not leave the flag claiming that the record exists.
                             // NaoFiscalCompleto reads the flag.
                             RFDDocumento(QStringLiteral("CN"));
                             fsRegistrouRFDCNF = true;
                         },
                     .Depois =
                         [&] {
                             if (OnDepoisAbreNaoFiscal)
                                 OnDepoisAbreNaoFiscal(CPF_CNPJ, Nome, Endereco);
                         }});
}

// Registers one item under the receipt type cnf. The description printed in the mirror comes from
// the printer's table of receipt types, as the caller passes just the code.
void TZIVoECF::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    const QString cnf = Trim(CodCNF);
    const double valor = Arredonda2(Valor);
    const QByteArray obs = TiraDireita(Obs);
    // Filled by the step before the driver and read by the mirror step, so it has to live outside
    // both lambdas.
    QString descricao;
    ExecutaOperacao(
        {.Rotulo = TextoSistema(QStringLiteral("RegistraItemNaoFiscal( ") + cnf + QStringLiteral(" , ") +
                                FloatToStr(valor) + QStringLiteral(" , ")) +
                   obs + " )",
         .Verifica = false,
         .Antes =
             [&] {
                 // An unknown code is refused here, before the driver is called. Only the
                 // description text is kept, not the pointer to the row, so nothing later depends
                 // on the table staying unchanged.
                 const TZIVoECFComprovanteNaoFiscal* totalizador = AchaCNFIndice(cnf);
                 if (!totalizador)
                     throw EZIVoECFErro(QStringLiteral("Comprovante não fiscal: %1 inválido").arg(cnf));
                 descricao = totalizador->Descricao();
             },
         .Driver = [&] { fsECF->RegistraItemNaoFiscal(cnf, valor, obs); },
         .AtualizaGT = true,
         // The mirror's operation name stays the one of the opening.
         .Espelho =
             [&] {
                 // Incremented before use, so the first item after a count of 0 is shown as 001.
                 ++fsMemoItens;
                 // The bytes are converted to text before the blank test. A blank remark adds
                 // nothing, not even an empty line.
                 const QString observacao = Trim(DoSistema(obs)).isEmpty() ? QString() : CRLF + DoSistema(obs);
                 MemoAdicionaTexto(QStringLiteral("<table width=100%><tr><td align=left>") + ZerosEsquerdaMinimo(fsMemoItens, 3) +
                                   QStringLiteral("</td><td align=left>") + descricao +
                                   QStringLiteral("</td><td align=right>") + TextoValor("#,###,##0.00", valor) +
                                   QStringLiteral("</td></tr></table>") + observacao);
             }});
}

// AItem is handed on as given, with no range check here; judging the number is left to the driver.
void TZIVoECF::CancelaItemNaoFiscal(int AItem)
{
    ExecutaOperacao({.Rotulo = "CancelaItemNaoFiscal",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (OnAntesCancelaItemNaoFiscal)
                                 OnAntesCancelaItemNaoFiscal(AItem);
                         },
                     .Driver = [&] { fsECF->CancelaItemNaoFiscal(AItem); },
                     .OnErro = OnErrorCancelaItemNaoFiscal,
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("CancelaItemNaoFiscal");
                             // The cancelled line stays in the mirror and fsMemoItens is not
                             // lowered, so numbering goes on: after cancelling item 2 of 3, the
                             // next item is 004.
                             MemoAdicionaTexto(QStringLiteral("<b>CANCELADO ITEM:</b> ") + ZerosEsquerdaMinimo(AItem, 3));
                         },
                     .Depois =
                         [&] {
                             if (OnDepoisCancelaItemNaoFiscal)
                                 OnDepoisCancelaItemNaoFiscal(AItem);
                         }});
}

// Applies the adjustment to the open receipt and keeps the footer message for the closing step.
void TZIVoECF::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    const double valor = Arredonda2(DescontoAcrescimo);
    // Kept in the member because FechaNaoFiscal falls back on it when it gets no text of its own.
    // The label and the driver use this converted form, while the two events receive the caller's
    // MensagemRodape unchanged.
    fsMensagemRodape = QuebrasDeLinha(MensagemRodape);
    // AtualizaGT is requested only for a positive adjustment: 2.50 requests it, while 0 and -2.50
    // do not.
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("SubtotalizaNaoFiscal( ") + FloatToStr(valor) +
                                            QStringLiteral(" , ")) +
                               fsMensagemRodape + " )",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (OnAntesSubtotalizaNaoFiscal)
                                 OnAntesSubtotalizaNaoFiscal(valor, MensagemRodape);
                         },
                     .Driver = [&] { fsECF->SubtotalizaNaoFiscal(valor, fsMensagemRodape); },
                     .OnErro = OnErrorSubtotalizaNaoFiscal,
                     .AtualizaGT = valor > 0,
                     .Espelho = [&] { MemoSubtotal(valor); },
                     .Depois =
                         [&] {
                             if (OnDepoisSubtotalizaNaoFiscal)
                                 OnDepoisSubtotalizaNaoFiscal(valor, MensagemRodape);
                         }});
}

// Registers one payment. The driver and the events work with the code of the payment form, while
// the mirror and the RFD record show its description.
void TZIVoECF::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                        bool ImprimeVinculado)
{
    const QString codigo = Trim(CodFormaPagto);
    const QByteArray observacao = ObservacaoPagamento(Observacao);
    const double valor = Arredonda2(Valor);
    QString descricao;
    ExecutaOperacao(
        {.Rotulo = TextoSistema(QStringLiteral("EfetuaPagamentoNaoFiscal( ") + codigo + QStringLiteral(" , ") +
                                FloatToStr(valor) + QStringLiteral(" , ")) +
                   observacao + TextoSistema(QStringLiteral(", ") + BoolToStr(ImprimeVinculado) + QStringLiteral(" )")),
         .Verifica = false,
         .Antes =
             [&] {
                 // The payment form is resolved first, so an exception from the lookup stops the
                 // operation before the event and the driver. ImprimeVinculado takes part in the
                 // lookup as well as in the driver call.
                 descricao = FormaPagamentoDoPagamento(codigo, ImprimeVinculado)->Descricao();
                 if (OnAntesEfetuaPagamentoNaoFiscal)
                     OnAntesEfetuaPagamentoNaoFiscal(codigo, valor, observacao, ImprimeVinculado);
             },
         .Driver = [&] { fsECF->EfetuaPagamentoNaoFiscal(codigo, valor, observacao, ImprimeVinculado); },
         .OnErro = OnErrorEfetuaPagamentoNaoFiscal,
         .Espelho = [&] { MemoPagamento(descricao, DoSistema(observacao), valor); },
         .RFD = [&] { RFDEfetuaPagamento(descricao, valor); },
         .Depois =
             [&] {
                 if (OnDepoisEfetuaPagamentoNaoFiscal)
                     OnDepoisEfetuaPagamentoNaoFiscal(codigo, valor, observacao, ImprimeVinculado);
             }});
}

// Closes the receipt and drops the data that belonged to it. Two forms of the footer are carried:
// observacao, with its formatting tags, for the label, the first event and the mirror, and
// enviada, with the tags decoded, for the driver.
void TZIVoECF::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    // After SubtotalizaNaoFiscal with "Obrigado", closing with an empty Observacao uses
    // "Obrigado", and closing with "Volte sempre" uses that instead. The test runs on the raw
    // argument, so one made of blanks counts as given and does not bring the stored message back.
    QByteArray observacao = TiraDireita(Observacao.isEmpty() ? fsMensagemRodape : Observacao);
    observacao = QuebrasDeLinha(observacao);
    QByteArray enviada;
    ExecutaOperacao({.Rotulo = "FechaNaoFiscal( " + observacao + " )",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (OnAntesFechaNaoFiscal)
                                 OnAntesFechaNaoFiscal(observacao, IndiceBMP);
                             // Decoded after the event handler has run, so the handler sees the
                             // text with its tags.
                             enviada = DecodificarTagsFormatacao(observacao, true);
                         },
                     .Driver = [&] { fsECF->FechaNaoFiscal(enviada, IndiceBMP); },
                     .OnErro = OnErrorFechaNaoFiscal,
                     .Depois =
                         [&] {
                             // The footer message, the consumer and the footer information belong
                             // to the receipt just closed; left in place they would carry over
                             // into the next one. The steps below can still run after this because
                             // they use the local copies.
                             fsMensagemRodape.clear();
                             fsECF->Consumidor()->Zera();
                             fsECF->InfoRodapeCupom()->Clear();
                             // This mirror text is written in the last step and not in an Espelho
                             // step, so it tests MemoAtivo itself; the Espelho steps in the other
                             // operations carry no such test.
                             if (MemoAtivo()) {
                                 fsMemoOperacao = QStringLiteral("fechanaofiscal");
                                 MemoAdicionaTexto(AjustaLinhas(DoSistema(observacao), fsMemoColunas, 8) + CRLF +
                                                   fsMemoRodape);
                             }
                             // Unlike the event before closing, this one gets the footer as it was
                             // sent, converted back from the printer's code page to text.
                             if (OnDepoisFechaNaoFiscal)
                                 OnDepoisFechaNaoFiscal(TextoSistema(DecodificarPaginaDeCodigoECF(enviada)), IndiceBMP);
                         }});
}

// Cancels the open receipt or one already closed. The mirror needs to know which case it was, so
// the state is noted before the driver call.
void TZIVoECF::CancelaNaoFiscal()
{
    // Held in a variable because it serves both as the label of the operation and as the log
    // command set again below.
    const QByteArray rotulo("CancelaNaoFiscal");
    TZIVoECFEstado estado = estDesconhecido;
    double subtotal = 0;
    QString coo;
    ExecutaOperacao(
        {.Rotulo = rotulo,
         .Verifica = false,
         .Antes =
             [&] {
                 // Read only for the mirror.
                 if (MemoAtivo()) {
                     // These values have to be read before the driver cancels: afterwards the
                     // state and the subtotal no longer describe the receipt. With the mirror off
                     // the queries are skipped and the defaults stay unused.
                     estado = Estado();
                     subtotal = Subtotal();
                     // A number read as "1234" becomes "001234"; text that is not a number falls
                     // back to 0 and gives "000000".
                     coo = ZerosEsquerdaMinimo(StrToInt64Def(Trim(NumCupom()), 0), 6);
                     // Puts the cancellation back as the log command after the queries above.
                     SetComandoLOG(rotulo);
                 }
                 if (OnAntesCancelaNaoFiscal)
                     OnAntesCancelaNaoFiscal(this);
             },
         .Driver = [&] { fsECF->CancelaNaoFiscal(); },
         .OnErro = OnErrorCancelaNaoFiscal,
         .Espelho =
             [&] {
                 fsMemoOperacao = QStringLiteral("CancelaNaoFiscal");
                 // An open receipt still has its text in the mirror, so the cancelled titles and
                 // the footer are appended to it and the step ends.
                 if (estado == estNaoFiscal) {
                     // The receipt was still open.
                     MemoLinhaTitulo(TituloComprovante);
                     MemoLinhaTitulo(TituloCancelado);
                     MemoAdicionaTexto(fsMemoRodape);
                     return;
                 }
                 // With no receipt open, the cancellation is a document of its own in the mirror
                 // and has to name the receipt it cancels by its COO and amount.
                 MemoAbreDocumento();
                 MemoLinhaTitulo(TituloComprovante);
                 MemoLinhaTitulo(TituloCancelado);
                 MemoAdicionaTexto(
                     QStringLiteral("<table width=100%><tr><td align=left>COO do CNF Cancelado:</td><td align=right><b>") +
                     coo + QStringLiteral("</b></td></tr></table>") + CRLF + CRLF +
                     QStringLiteral("<table width=100%><tr><td align=left>Valor da Operacao  R$:</td>"
                                    "<td align=right><b>") +
                     TextoValor("#,###,##0.00", subtotal) + QStringLiteral("</b></td></tr></table>") + CRLF + CRLF +
                     fsMemoRodape);
             },
         .RFD = [&] { RFDDocumento(QStringLiteral("NC")); },
         .Depois =
             [&] {
                 if (OnDepoisCancelaNaoFiscal)
                     OnDepoisCancelaNaoFiscal(this);
             }});
}

// ---------------------------------------------------------------------------
// The till's cash receipts

void TZIVoECF::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                       int IndiceBMP)
{
    // The last argument, true here and false for Suprimento, selects the driver method and the set
    // of events in the shared routine.
    NaoFiscalDeCaixa("Sangria", Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP, true);
}

void TZIVoECF::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                          const QString& DescricaoFPG, int IndiceBMP)
{
    NaoFiscalDeCaixa("Suprimento", Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP, false);
}

// No mirror, RFD or grand-total step: the driver's receipt runs the steps that have them.
void TZIVoECF::NaoFiscalDeCaixa(const char* Operacao, double Valor, const QByteArray& Obs,
                                const QString& DescricaoCNF, const QString& DescricaoFPG, int IndiceBMP, bool EhSangria)
{
    const double valor = Arredonda2(Valor);
    const QByteArray obs = TiraDireita(Obs);
    // With both descriptions empty, a Sangria uses "SANGRIA" and "DINHEIRO", and a Suprimento uses
    // "SUPRIMENTO" and "DINHEIRO". These names go to the label, the events and the driver alike.
    // Only an empty text gets the default; blanks are passed on.
    const QString cnf = DescricaoCNF.isEmpty() ? QString::fromLatin1(Operacao).toUpper() : DescricaoCNF;
    const QString forma = DescricaoFPG.isEmpty() ? QStringLiteral("DINHEIRO") : DescricaoFPG;
    // References to the event members, not copies: each is tested and called at the moment its
    // step runs, so a handler changed by the first event is the one used afterwards.
    const TZIVoECFOnSangria& antes = EhSangria ? OnAntesSangria : OnAntesSuprimento;
    const TZIVoECFOnSangria& depois = EhSangria ? OnDepoisSangria : OnDepoisSuprimento;
    ExecutaOperacao({.Rotulo = TextoSistema(QLatin1String(Operacao) + QStringLiteral("( ") + FloatToStr(valor) +
                                            QStringLiteral(", ")) +
                               obs + TextoSistema(QStringLiteral(", ") + cnf + QStringLiteral(", ") + forma +
                                                  QStringLiteral(" )")),
                     .Verifica = false,
                     .Antes =
                         [&] {
                             // The AAC file check precedes the event and the driver, so an
                             // exception from it stops the operation before either is reached.
                             AACVerificaReCarregarArquivo();
                             if (antes)
                                 antes(valor, obs, cnf, forma);
                         },
                     .Driver =
                         [&] {
                             if (EhSangria)
                                 fsECF->Sangria(valor, obs, cnf, forma, IndiceBMP);
                             else
                                 fsECF->Suprimento(valor, obs, cnf, forma, IndiceBMP);
                         },
                     .OnErro = EhSangria ? OnErrorSangria : OnErrorSuprimento,
                     .Depois =
                         [&] {
                             if (depois)
                                 depois(valor, obs, cnf, forma);
                         }});
}

// ---------------------------------------------------------------------------

int TZIVoECF::EstornaCCD(bool Todos)
{
    // Remains -1 when the mirror is off, as the number is needed only for the mirror text.
    int coo = -1;
    int estornados = 0;
    ExecutaOperacao({.Rotulo = "EstornaCCD( " + TextoSistema(BoolToStr(Todos)) + " )",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             AACVerificaReCarregarArquivo();
                             // The coupon number is read before the driver runs, because the
                             // mirror counts down from the number that was current at that point.
                             if (MemoAtivo())
                                 coo = StrToIntDef(Trim(NumCupom()), 0);
                             if (OnAntesCancelaNaoFiscal)
                                 OnAntesCancelaNaoFiscal(this);
                         },
                     .Driver = [&] { estornados = fsECF->EstornaCCD(Todos); },
                     .OnErro = OnErrorCancelaNaoFiscal,
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("EstornaCCD");
                             // One block for each voucher reversed, from the newest number down:
                             // with coo 120 and two reversals it shows 000120 and then 000119. A
                             // count of 0 writes no block.
                             for (int i = 1; i <= estornados; ++i) {
                                 MemoLinhaTitulo(QStringLiteral("*** ESTORNO de CCD  ****"));
                                 MemoAdicionaTexto(QStringLiteral("       COO: ") + ZerosEsquerdaMinimo(coo - i + 1, 6));
                                 MemoAdicionaTexto(fsMemoRodape);
                             }
                         },
                     .RFD = [&] { RFDDocumento(QStringLiteral("NC")); },
                     .Depois =
                         [&] {
                             if (OnDepoisCancelaNaoFiscal)
                                 OnDepoisCancelaNaoFiscal(this);
                         }});
    // Still 0 if the driver reversed nothing.
    return estornados;
}

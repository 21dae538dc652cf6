// The V&SPague client's operations and the base steps it replaces.
#include "ZIVoTEFDVeSPague.h"

#include "Decimal.h"
#include "ZIVoTEFD.h"

namespace {

// Code 1 counts as success just as 0 does. Pagamento and CNC go on to ProcessarRetornoTransacao
// only after a 0, while ADM does so after either.
bool Sucesso(int Codigo) { return Codigo == 0 || Codigo == 1; }

}  // namespace

// Closing step of ADM and CNC. A response without receipt lines only shows the operator's text and
// ends the request. One with lines is copied into the pending list, printed, and the list is
// emptied whether or not printing works.
void TZIVoTEFDVeSPague::ProcessarResposta()
{
    ChecarRequisicaoIniciada();
    GravaLog(Name() + QStringLiteral(" ProcessarResposta: ") + TEFD()->Req().Header());
    TEFD()->SetEstadoResp(respProcessando);
    TZIVoTEFDResp& atual = TEFD()->Resp();
    if (atual.QtdLinhasComprovante() <= 0) {
        // A cancellation confirmed without a receipt must not leave later receipts without backups.
        SetSalvarArquivoBackup(true);
        if (!atual.TextoEspecialOperador().isEmpty())
            TEFD()->DoExibeMsg(opmOK, atual.TextoEspecialOperador());
        FinalizarRequisicao();
        return;
    }
    TZIVoTEFDRespostasPendentes& pendentes = TEFD()->RespostasPendentes();
    auto* copia = new TZIVoTEFDRespVeSPague;
    copia->Assign(atual);
    pendentes.Add(copia);
    // The outer block empties the pending list on failure too, so this transaction is not left
    // there for a later one. The inner block covers the printing alone, where backups must be
    // switched on again before the error travels on.
    try {
        // A cancellation is confirmed before its receipt is printed, with the values of the copy
        // just added to the list.
        if (fCancelandoTransacao)
            TEFD()->CNF(copia->Rede(), copia->NSU(), copia->Finalizacao(), copia->DocumentoVinculado());
        try {
            ImprimirRelatorio();
        } catch (...) {
            SetSalvarArquivoBackup(true);
            throw;
        }
        SetSalvarArquivoBackup(true);
        if (TEFD()->OnDepoisConfirmarTransacoes)
            TEFD()->OnDepoisConfirmarTransacoes(&pendentes);
    } catch (...) {
        pendentes.Clear();
        throw;
    }
    pendentes.Clear();
}

// Takes an approved payment to the pending list and, when so configured, to the fiscal printer. It
// returns false only when the operator gives up on a printer that fails; other errors undo the
// pending transactions and are thrown on.
bool TZIVoTEFDVeSPague::ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor)
{
    TZIVoTEFDResp& atual = TEFD()->Resp();
    // Set before CopiarResposta and Assign run, so that what they take from the response already
    // includes the payment index.
    atual.SetIndiceFPG_ECF(IndiceFPG_ECF);
    CopiarResposta();
    TZIVoTEFDRespostasPendentes& pendentes = TEFD()->RespostasPendentes();
    auto* nova = new TZIVoTEFDRespVeSPague;
    nova->Assign(atual);
    pendentes.Add(nova);

    if (TEFD()->AutoEfetuarPagamento()) {
        bool pago = false;
        try {
            // A printer error asks the operator whether to try again: yes repeats the payment,
            // another answer leaves the loop with pago still false. The balance is reduced only
            // after ECFPagamento returns, so a retry does not subtract the value twice.
            while (!pago) {
                try {
                    TEFD()->ECFPagamento(IndiceFPG_ECF, Valor);
                    // Rounded to two places because subtracting doubles leaves residue: 0.30 -
                    // 0.10 gives 0.19999999999999998, which would upset the comparison with zero
                    // further down.
                    pendentes.SetSaldoAPagar(ArredondaDecimais(pendentes.SaldoAPagar() - Valor, 2, raMeioPar));
                    nova->SetOrdemPagamento(pendentes.Count() + 1);
                    pago = true;
                } catch (const EZIVoTEFDECF&) {
                    if (TEFD()->DoExibeMsg(opmYesNo, QStringLiteral("Impressora não responde\r\nDeseja imprimir novamente ?")) !=
                        mrYesTEF) {
                        // A failure to cancel the coupon is swallowed on purpose: the pending
                        // transactions must still be undone below, even with a printer that does
                        // not answer.
                        try {
                            TEFD()->ComandarECF(opeCancelaCupom);
                        } catch (const std::exception&) {
                        }
                        break;
                    }
                }
            }
        } catch (...) {
            TEFD()->CancelarTransacoesPendentes();
            throw;
        }
        if (!pago) {
            // The payment was undone: it is not reported as approved.
            TEFD()->CancelarTransacoesPendentes();
            return false;
        }
    }
    // The coupon is closed only once nothing remains to be paid, and it is closed before the
    // pending receipts are printed.
    if (pendentes.SaldoRestante() <= 0 && TEFD()->AutoFinalizarCupom()) {
        TEFD()->FinalizarCupom(false);
        TEFD()->ImprimirTransacoesPendentes();
    }
    return true;
}

// Chooses by the printer's state between undoing and confirming what is pending. The states N, O,
// P and V lead to the undo; the others lead to confirming and reprinting.
void TZIVoTEFDVeSPague::VerificarTransacoesPendentesClass(bool aVerificarCupom)
{
    Q_UNUSED(aVerificarCupom);
    QChar estado;
    try {
        estado = TEFD()->EstadoECF();
    } catch (const std::exception&) {
        // A printer whose state cannot be read is treated as state O, which takes the undo branch
        // rather than confirming unprinted transactions.
        estado = u'O';
    }
    if (QStringLiteral("NOPV").contains(estado)) {
        // Without backup files there is nothing to undo, so the operator is not bothered with the
        // warning.
        if (ArquivosBackup().isEmpty())
            return;
        TEFD()->DoExibeMsg(opmOK, QStringLiteral("Há pelo menos uma transação PENDENTE.\r\n"
                                                 "Favor realizar o DESFAZIMENTO no menu Administrativo -> pedende.\r\n"
                                                 "Cancelar o cupom fiscal!"));
        CancelarTransacoesPendentesClass();
    } else {
        ConfirmarEReimprimirTransacoesPendentes();
    }
}

void TZIVoTEFDVeSPague::ATV()
{
    IniciarSessao();
    FinalizarSessao();
}

// Runs the transaction configured in fTransacaoADM or, when that is blank, one picked from the
// service's own list. If none is picked, nothing is started and the result is true. Both frames
// are cleared on success and on error alike.
bool TZIVoTEFDVeSPague::ADM()
{
    bool resultado = true;
    try {
        QString transacao = fTransacaoADM.trimmed();
        if (transacao.isEmpty()) {
            IniciarSessao();
            fReqVS.SetServico(QStringLiteral("consultar"));
            EnviarReceberFrame();
            if (fRespVS.Retorno() == 1) {
                QStringList todas, entradas;
                fRespVS.GetParamStrings(QStringLiteral("mensagem"), todas);
                // Names whose first six characters are "Cartao" or "Cheque" are left out, such as
                // "Cartao Credito". An empty name is dropped as well, because contains() finds an
                // empty text in anything.
                for (const QString& t : todas)
                    if (!QStringLiteral("Cartao|Cheque").contains(t.left(6)))
                        entradas << t;
                entradas.sort();
                if (!entradas.isEmpty()) {
                    TEFD()->BloquearMouseTeclado(false);
                    // Starts outside the list, so a menu closed without a choice leaves transacao
                    // empty.
                    int item = -1;
                    OnExibeMenu(QStringLiteral("Escolha a Transação"), entradas, QStringList(), item);
                    if (item >= 0 && item < entradas.size())
                        transacao = entradas[item];
                }
            }
        }
        if (!transacao.isEmpty()) {
            int codigo = IniciarTransacao(transacao, QStringLiteral("ADM"), 0, QString(), QString());
            if (Sucesso(codigo))
                codigo = ProcessarRetornoTransacao();
            resultado = Sucesso(codigo);
            // Called even after a failed code, since it also shows the operator's text and ends
            // the request.
            ProcessarResposta();
        }
    } catch (...) {
        fReqVS.Clear();
        fRespVS.Clear();
        throw;
    }
    fReqVS.Clear();
    fRespVS.Clear();
    return resultado;
}

// Shared path of CRT and CHQ: check the value, run the transaction, compare the approved value
// with the requested one, and only then record the payment.
bool TZIVoTEFDVeSPague::Pagamento(const QString& Transacao, const QString& Header, double Valor,
                                  const QString& IndiceFPG_ECF, const QString& DocumentoVinculado)
{
    ValidarTransacaoPagamento(Valor);
    int codigo = IniciarTransacao(Transacao, Header, Valor, DocumentoVinculado, QString());
    if (codigo == 0)
        codigo = ProcessarRetornoTransacao();
    if (!Sucesso(codigo)) {
        FinalizarRequisicao();
        return false;
    }
    TZIVoTEFDResp& resposta = TEFD()->Resp();
    if (!ValorAprovadoConfere(resposta, Valor)) {
        // Undone before anything reaches the printer; NCN also ends the conversation.
        // A transaction the service already finished (no finalisation) cannot be undone
        // here: the operator is told to cancel it.
        const QString nsu = resposta.NSU();
        // Read before NCN runs, so the message below does not depend on what NCN leaves in the
        // response.
        const bool finalizada = resposta.Finalizacao().isEmpty();
        NCN(resposta.Rede(), nsu, resposta.Finalizacao(), resposta.ValorTotal(), resposta.DocumentoVinculado());
        if (finalizada)
            TEFD()->DoExibeMsg(opmOK, QStringLiteral("A transação NSU ") + nsu +
                                          QStringLiteral(" já foi concluída pelo V&SPague: cancele-a no menu Administrativo."));
        return false;
    }
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDVeSPague::CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado, int Moeda)
{
    Q_UNUSED(Moeda);
    return Pagamento(fTransacaoCRT, QStringLiteral("CRT"), Valor, IndiceFPG_ECF, DocumentoVinculado);
}

bool TZIVoTEFDVeSPague::CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado,
                            const QString&, QChar, const QString&, const QDateTime&, const QString&, const QString&,
                            const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&)
{
    // The service asks for the cheque's data itself.
    return Pagamento(fTransacaoCHQ, QStringLiteral("CHQ"), Valor, IndiceFPG_ECF, DocumentoVinculado);
}

// The cancellation identifies the original transaction by its NSU and value; network and date are
// not sent from here.
bool TZIVoTEFDVeSPague::CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor)
{
    Q_UNUSED(Rede);
    Q_UNUSED(DataHoraTransacao);
    int codigo = IniciarTransacao(fTransacaoCNC, QStringLiteral("CNC"), Valor, QString(), LinhaNSU(NSU));
    if (codigo == 0)
        codigo = ProcessarRetornoTransacao();
    ProcessarResposta();
    return Sucesso(codigo);
}

// Only Finalizacao matters: it is sent with code 0, and when it is empty there is nothing to
// confirm and the request is just ended.
void TZIVoTEFDVeSPague::CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
                            const QString& DocumentoVinculado)
{
    Q_UNUSED(Rede);
    Q_UNUSED(NSU);
    Q_UNUSED(DocumentoVinculado);
    if (!Finalizacao.isEmpty())
        ExecutaFinalizacao(Finalizacao, 0);
    FinalizarRequisicao();
}

// Counterpart of CNF that sends code 9. With an empty Finalizacao it only ends the request and
// undoes nothing, which is why Pagamento warns the operator in that case.
void TZIVoTEFDVeSPague::NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor,
                            const QString& DocumentoVinculado)
{
    Q_UNUSED(Rede);
    Q_UNUSED(DocumentoVinculado);
    if (Finalizacao.isEmpty()) {
        FinalizarRequisicao();
        return;
    }
    try {
        ExecutaFinalizacao(Finalizacao, 9);
        FinalizarRequisicao();
    } catch (const std::exception&) {
        // Only a service return of 5 falls back to DesfazerPendente, which looks to NSU and value;
        // other failures reach the caller.
        if (fRespVS.Retorno() != 5)
            throw;
        DesfazerPendente(NSU, Valor);
    }
}

// The client base's operations, payments, receipts and pending backups.
#include "ZIVoTEFD.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"

#include <QCoreApplication>

namespace {

// Amounts are sums and differences of doubles, so they pass through here before being compared or
// stored; 0.1 + 0.2, for example, then counts as 0.30 rather than slightly more.
double Arredonda2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioPar); }

QString DuasCasas(double Valor) { return FormatFloat(QStringLiteral("0.00"), Valor); }

// The dynamic type of A alone picks the rule. A text response needs network, NSU, finalization and
// total all equal; for the other classes an equal DocumentoVinculado is enough.
bool MesmaTransacao(const TZIVoTEFDResp& A, const TZIVoTEFDResp& B)
{
    if (dynamic_cast<const TZIVoTEFDRespTXT*>(&A))
        return A.Rede() == B.Rede() && A.NSU() == B.NSU() && A.Finalizacao() == B.Finalizacao() &&
               A.ValorTotal() == B.ValorTotal();
    return A.DocumentoVinculado() == B.DocumentoVinculado();
}

const QString MsgErroImpressao = QStringLiteral("Erro na impressão.\r\nDeseja tentar novamente ?");

}  // namespace

// ---- operations

void TZIVoTEFDClass::ATV()
{
    // No response is read after this request, so fResp keeps what it held and there is no result
    // to return.
    IniciarRequisicao(QStringLiteral("ATV"));
    FinalizarRequisicao();
}

bool TZIVoTEFDClass::ADM()
{
    IniciarRequisicao(QStringLiteral("ADM"));
    return ConcluiRequisicao();
}

bool TZIVoTEFDClass::PRE(double Valor, const QString& DocumentoVinculado, int Moeda)
{
    IniciarRequisicao(QStringLiteral("PRE"));
    fReq->SetDocumentoVinculado(DocumentoVinculado);
    fReq->SetValorTotal(Valor);
    fReq->SetMoeda(Moeda);
    return ConcluiRequisicao();
}

// Common ending of ADM, PRE and both CNC forms. The caller must already have started the request
// and filled its fields. CRT and CHQ do not end here, because their approved responses have to
// become pending payments.
bool TZIVoTEFDClass::ConcluiRequisicao()
{
    IncluirDadosAutomacao();
    FinalizarRequisicao();
    LerRespostaRequisicao();
    // Taken before ProcessarResposta, because printing a receipt can send a CNF or NCN of its own;
    // the result must describe the response just read.
    const bool aprovada = fResp->TransacaoAprovada();
    try {
        ProcessarResposta();
    } catch (...) {
        // The response is closed on the failing path as well as on the normal one, and the caller
        // still gets the original exception.
        FinalizarResposta(true);
        throw;
    }
    FinalizarResposta(true);
    return aprovada;
}

bool TZIVoTEFDClass::CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado, int Moeda)
{
    // Checked before the request is started, so a refused amount never reaches the manager. The
    // call also refreshes SaldoAPagar, on which ProcessarRespostaPagamento relies when it compares
    // the value with the remaining balance.
    ValidarTransacaoPagamento(Valor);
    IniciarRequisicao(QStringLiteral("CRT"));
    fReq->SetDocumentoVinculado(DocumentoVinculado);
    fReq->SetValorTotal(Valor);
    fReq->SetMoeda(Moeda);
    IncluirDadosAutomacao();
    FinalizarRequisicao();
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDClass::CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado,
                         const QString& CMC7, QChar TipoPessoa, const QString& DocumentoPessoa,
                         const QDateTime& DataCheque, const QString& Banco, const QString& Agencia,
                         const QString& AgenciaDC, const QString& Conta, const QString& ContaDC, const QString& Cheque,
                         const QString& ChequeDC, const QString& Compensacao)
{
    Q_UNUSED(Compensacao);
    ValidarTransacaoPagamento(Valor);
    IniciarRequisicao(QStringLiteral("CHQ"));
    fReq->SetDocumentoVinculado(DocumentoVinculado);
    fReq->SetValorTotal(Valor);
    fReq->SetCMC7(CMC7);
    // A blank means that no person type was given, and the field is then left out of the request.
    if (TipoPessoa != u' ')
        fReq->SetTipoPessoa(TipoPessoa);
    fReq->SetDocumentoPessoa(DocumentoPessoa);
    fReq->SetDataCheque(DataCheque);
    fReq->SetBanco(Banco);
    fReq->SetAgencia(Agencia);
    fReq->SetAgenciaDC(AgenciaDC);
    fReq->SetConta(Conta);
    fReq->SetContaDC(ContaDC);
    fReq->SetCheque(Cheque);
    fReq->SetChequeDC(ChequeDC);
    fReq->SetMoeda(0);
    IncluirDadosAutomacao();
    FinalizarRequisicao();
    LerRespostaRequisicao();
    // A cheque with status "0" and no receipt lines gets its operator text shown here, since
    // ProcessarRespostaPagamento calls ProcessarResposta only for responses that were not
    // approved.
    if (fResp->QtdLinhasComprovante() < 1 && fResp->StatusTransacao() == QLatin1String("0"))
        ProcessarResposta();
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDClass::CNC()
{
    // The transaction to cancel is the one in fResp. It is copied first, so the fields below do
    // not depend on what starting the new request does to fResp; ConcluiRequisicao later reads the
    // manager's answer into that same object.
    TZIVoTEFDRespTXT copia;
    copia.Assign(*fResp);
    IniciarRequisicao(QStringLiteral("CNC"));
    fReq->SetDocumentoVinculado(copia.DocumentoVinculado());
    fReq->SetValorTotal(copia.ValorTotal());
    fReq->SetCMC7(copia.CMC7());
    if (copia.TipoPessoa() != u' ')
        fReq->SetTipoPessoa(copia.TipoPessoa());
    fReq->SetDocumentoPessoa(copia.DocumentoPessoa());
    fReq->SetDataCheque(copia.DataCheque());
    fReq->SetRede(copia.Rede());
    fReq->SetNSU(copia.NSU());
    fReq->SetDataHoraTransacaoComprovante(copia.DataHoraTransacaoComprovante());
    fReq->SetBanco(copia.Banco());
    fReq->SetAgencia(copia.Agencia());
    fReq->SetAgenciaDC(copia.AgenciaDC());
    fReq->SetConta(copia.Conta());
    fReq->SetContaDC(copia.ContaDC());
    fReq->SetCheque(copia.Cheque());
    fReq->SetChequeDC(copia.ChequeDC());
    fReq->SetMoeda(copia.Moeda());
    return ConcluiRequisicao();
}

// Cancels a transaction that need not be in fResp: network, NSU, time and value identify it, and
// no DocumentoVinculado is sent.
bool TZIVoTEFDClass::CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor)
{
    IniciarRequisicao(QStringLiteral("CNC"));
    fReq->SetValorTotal(Valor);
    fReq->SetRede(Rede);
    fReq->SetNSU(NSU);
    fReq->SetDataHoraTransacaoComprovante(DataHoraTransacao);
    return ConcluiRequisicao();
}

// Confirms whatever fResp holds at this moment, so it must be called before another response is
// read into it. The form with parameters serves transactions held elsewhere, such as the entries
// of the pending list.
void TZIVoTEFDClass::CNF() { CNF(fResp->Rede(), fResp->NSU(), fResp->Finalizacao(), fResp->DocumentoVinculado()); }

void TZIVoTEFDClass::CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
                         const QString& DocumentoVinculado)
{
    // The request is sent without reading a response, so a return without exception does not show
    // that the manager approved anything.
    IniciarRequisicao(QStringLiteral("CNF"));
    fReq->SetDocumentoVinculado(DocumentoVinculado);
    fReq->SetRede(Rede);
    fReq->SetNSU(NSU);
    fReq->SetFinalizacao(Finalizacao);
    FinalizarRequisicao();
}

void TZIVoTEFDClass::NCN()
{
    NCN(fResp->Rede(), fResp->NSU(), fResp->Finalizacao(), fResp->ValorTotal(), fResp->DocumentoVinculado());
}

// Valor is not part of the request; it only appears in the message to the operator. As with CNF,
// no response is read afterwards.
void TZIVoTEFDClass::NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor,
                         const QString& DocumentoVinculado)
{
    IniciarRequisicao(QStringLiteral("NCN"));
    fReq->SetDocumentoVinculado(DocumentoVinculado);
    fReq->SetRede(Rede);
    fReq->SetNSU(NSU);
    fReq->SetFinalizacao(Finalizacao);
    FinalizarRequisicao();

    // Empty fields are left out of the message. With network "X", NSU "123" and value 10, three
    // lines follow the title; with nothing known, only the title is shown.
    QString detalhes;
    if (!Rede.isEmpty())
        detalhes += QStringLiteral("Rede: ") + Rede + QStringLiteral("\r\n");
    if (!NSU.isEmpty())
        detalhes += QStringLiteral("NSU: ") + NSU + QStringLiteral("\r\n");
    if (Valor != 0)
        detalhes += QStringLiteral("Valor: ") + DuasCasas(Valor);
    QString msg = QStringLiteral("Última Transação TEF foi cancelada");
    if (!detalhes.isEmpty())
        msg += QStringLiteral("\r\n\r\n") + detalhes;
    // For gpTefAuttar the message is left out here; CancelarTransacoesPendentesClass shows one of
    // its own, once, after all files have been handled.
    if (fTipo != gpTefAuttar)
        fTEFD->DoExibeMsg(opmOK, msg);
}

// ---- processing responses

void TZIVoTEFDClass::ProcessarResposta()
{
    ChecarRequisicaoIniciada();
    GravaLog(fName + QStringLiteral(" ProcessarResposta: ") + fReq->Header());
    fTEFD->SetEstadoResp(respProcessando);
    // Without receipt lines there is nothing to print: the operator text, if there is one, is the
    // whole outcome, and OnDepoisConfirmarTransacoes is not called.
    if (fResp->QtdLinhasComprovante() <= 0) {
        if (!fResp->TextoEspecialOperador().isEmpty())
            fTEFD->DoExibeMsg(opmOK, fResp->TextoEspecialOperador());
        return;
    }
    // The receipt travels in the pending list while it is printed; only that copy
    // leaves the list again, the payments already pending stay.
    TZIVoTEFDRespostasPendentes& pendentes = fTEFD->RespostasPendentes();
    auto* copia = new TZIVoTEFDRespTXT;
    copia->Assign(*fResp);
    pendentes.Add(copia);
    // The copy is looked up by pointer at the moment of removal, so its position may have changed
    // meanwhile, and nothing happens if it has already left the list.
    auto retira = [&] {
        const int i = pendentes.IndexOf(copia);
        if (i >= 0)
            pendentes.Delete(i);
    };
    try {
        ImprimirRelatorio();
        // The handler gets the whole list, that is, the payments already pending plus this
        // receipt, and it runs only when printing succeeded.
        if (fTEFD->OnDepoisConfirmarTransacoes)
            fTEFD->OnDepoisConfirmarTransacoes(&pendentes);
    } catch (...) {
        retira();
        throw;
    }
    retira();
}

bool TZIVoTEFDClass::ValorAprovadoConfere(const TZIVoTEFDResp& Resposta, double Valor)
{
    // Cash withdrawn is taken off and a discount added back, to get the part that pays the sale.
    // Asked 100: a total of 150 with a withdrawal of 50 matches, and so does a total of 90 with a
    // discount of 10.
    const double aprovado = Arredonda2(Resposta.ValorTotal() - Resposta.Saque() + Resposta.Desconto());
    // Compared as whole cents, so that the binary representation of the two doubles cannot make
    // equal amounts differ.
    if (qRound64(aprovado * 100) == qRound64(Arredonda2(Valor) * 100))
        return true;
    const QString texto = QStringLiteral("Valor aprovado pelo gerenciador (") + DuasCasas(aprovado) +
                          QStringLiteral(") diferente do valor solicitado (") + DuasCasas(Valor) +
                          QStringLiteral(").\r\nA transação será desfeita.");
    GravaLog(fName + QStringLiteral(" ") + texto);
    fTEFD->DoExibeMsg(opmOK, texto);
    return false;
}

bool TZIVoTEFDClass::ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor)
{
    LerRespostaRequisicao();
    GravaLog(fName + QStringLiteral(" ProcessarRespostaPagamento: ") + fResp->Header() + QStringLiteral(" - ") +
             QString::number(fResp->ID()) + QStringLiteral(" Indice: ") + IndiceFPG_ECF + QStringLiteral(" Valor:") +
             DuasCasas(Valor));
    const bool aprovada = fResp->TransacaoAprovada();
    TZIVoTEFDRespostasPendentes& pendentes = fTEFD->RespostasPendentes();
    // Read before this payment joins the list, so it tells whether the payment was meant to cover
    // all that was still open. With 70 remaining, 70 gives true and 30 gives false.
    const bool cobreRestante = Valor >= pendentes.SaldoRestante();
    // An approval of another amount is undone: not confirmed, nothing registered.
    const bool valorDiferente = aprovada && !ValorAprovadoConfere(*fResp, Valor);

    // A refused response still goes through ProcessarResposta, which shows its operator text or
    // prints its receipt.
    if (!aprovada) {
        ProcessarResposta();
        FinalizarResposta(true);
    } else if (valorDiferente) {
        // The identifying fields are saved first, so that NCN does not depend on what
        // FinalizarResposta leaves in fResp.
        TZIVoTEFDRespTXT desfazer;
        desfazer.Assign(*fResp);
        FinalizarResposta(true);
        NCN(desfazer.Rede(), desfazer.NSU(), desfazer.Finalizacao(), desfazer.ValorTotal(),
            desfazer.DocumentoVinculado());
    }
    if (!aprovada || valorDiferente) {
        // The question is asked only if this payment should have closed the sale and others are
        // already pending. An answer other than yes cancels the coupon and undoes those others;
        // otherwise they stay and another payment can follow. The method returns false either way.
        if (cobreRestante && !pendentes.Vazia() &&
            fTEFD->DoExibeMsg(opmYesNo, QStringLiteral("Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?")) !=
                mrYesTEF) {
            try {
                fTEFD->ComandarECF(opeCancelaCupom);
            } catch (const EZIVoTEFDECF&) {
            }
            fTEFD->CancelarTransacoesPendentes();
        }
        return false;
    }

    fResp->SetIndiceFPG_ECF(IndiceFPG_ECF);
    CopiarResposta();
    auto* nova = new TZIVoTEFDRespTXT;
    nova->SetArqRespPendente(fTEFD->ArqResp());
    nova->SetViaClienteReduzida(fTEFD->ImprimirViaClienteReduzida());
    nova->Assign(fTEFD->Resp());
    pendentes.Add(nova);

    if (fTEFD->AutoEfetuarPagamento()) {
        bool desistiu = false;
        try {
            for (;;) {
                // The earlier lock state is remembered so that this method releases only a lock it
                // placed itself. The lock is lifted before the question below, unless the caller
                // had set it.
                const bool jaBloqueado = fTEFD->TecladoBloqueado();
                fTEFD->BloquearMouseTeclado(true);
                try {
                    fTEFD->ECFPagamento(IndiceFPG_ECF, Valor);
                    // Reached only when the printer accepted the payment, so a failed attempt
                    // followed by a retry does not reduce the balance twice. With 100 to pay and a
                    // value of 30, it becomes 70.
                    pendentes.SetSaldoAPagar(Arredonda2(pendentes.SaldoAPagar() - Valor));
                    nova->SetOrdemPagamento(nova->Header() == QLatin1String("CHQ") && fTEFD->CHQEmGerencial()
                                                ? 999
                                                : pendentes.Count() + 1);
                    if (!jaBloqueado)
                        fTEFD->BloquearMouseTeclado(false);
                    break;
                } catch (const EZIVoTEFDECF&) {
                    if (!jaBloqueado)
                        fTEFD->BloquearMouseTeclado(false);
                    // Yes goes round the loop and tries the same payment again. Any other answer
                    // cancels the coupon and leaves the loop, and every pending transaction is
                    // then undone, not just this one.
                    if (fTEFD->DoExibeMsg(opmYesNo, MsgErroImpressao) != mrYesTEF) {
                        try {
                            fTEFD->ComandarECF(opeCancelaCupom);
                        } catch (const EZIVoTEFDECF&) {
                        }
                        desistiu = true;
                        break;
                    }
                }
            }
        } catch (...) {
            // Errors other than EZIVoTEFDECF get no retry: the pending transactions are undone and
            // the error goes on to the caller.
            fTEFD->CancelarTransacoesPendentes();
            throw;
        }
        if (desistiu) {
            // The payment was undone: it is not reported as approved.
            fTEFD->CancelarTransacoesPendentes();
            return false;
        }
    }

    FinalizarResposta(false);
    // The coupon is closed and the receipts printed only once nothing remains to be paid; with a
    // balance left, the method returns and waits for the next payment.
    if (fTEFD->AutoFinalizarCupom() && pendentes.SaldoRestante() <= 0) {
        const bool jaBloqueado = fTEFD->TecladoBloqueado();
        try {
            fTEFD->FinalizarCupom(false);
            fTEFD->ImprimirTransacoesPendentes();
        } catch (...) {
            // After a failure the keyboard is released only if it is locked now and was not locked
            // on entry.
            if (fTEFD->TecladoBloqueado() && !jaBloqueado)
                fTEFD->BloquearMouseTeclado(false);
            throw;
        }
    }
    return true;
}

// Takes ownership of Nova, which the caller must not delete or use after a false result.
// MsgErroECF is the retry question shown when the printer refuses the payment.
bool TZIVoTEFDClass::RegistraPagamentoPendente(TZIVoTEFDResp* Nova, const QString& IndiceFPG_ECF, double Valor,
                                               const QString& MsgErroECF)
{
    TZIVoTEFD& t = *fTEFD;
    // Frees Nova on an early return or an exception. From the release() below, the pending list is
    // the owner, while the raw pointer is still used to set the payment order.
    std::unique_ptr<TZIVoTEFDResp> guarda(Nova);
    fResp->SetIndiceFPG_ECF(IndiceFPG_ECF);
    // An approval of another amount than the one asked is undone before anything is
    // registered or kept, as the other clients do (an amount of 0 leaves it to the
    // manager). The manager's response read as its own class reads it.
    Nova->Assign(t.Resp());
    if (Valor != 0 && !ValorAprovadoConfere(*Nova, Valor)) {
        NCN(Nova->Rede(), Nova->NSU(), Nova->Finalizacao(), Nova->ValorTotal(), Nova->DocumentoVinculado());
        return false;
    }
    TZIVoTEFDRespostasPendentes& pendentes = t.RespostasPendentes();
    CopiarResposta();
    // Assigned a second time because CopiarResposta has run since the first, so that the pending
    // entry reflects the response as that call left it.
    Nova->Assign(t.Resp());
    pendentes.Add(guarda.release());

    if (t.AutoEfetuarPagamento()) {
        bool pago = false;
        try {
            for (;;) {
                try {
                    t.ECFPagamento(IndiceFPG_ECF, Valor);
                    // As in ProcessarRespostaPagamento, the balance drops only after the printer
                    // accepted the payment, so retries do not count it twice.
                    pendentes.SetSaldoAPagar(Arredonda2(pendentes.SaldoAPagar() - Valor));
                    Nova->SetOrdemPagamento(pendentes.Count() + 1);
                    pago = true;
                    break;
                } catch (const EZIVoTEFDECF&) {
                    if (t.DoExibeMsg(opmYesNo, MsgErroECF) != mrYesTEF) {
                        try {
                            t.ComandarECF(opeCancelaCupom);
                        } catch (const std::exception&) {
                        }
                        break;
                    }
                }
            }
        } catch (...) {
            t.CancelarTransacoesPendentes();
            throw;
        }
        if (!pago) {
            // The payment was undone: it is not reported as approved.
            t.CancelarTransacoesPendentes();
            return false;
        }
    }
    if (pendentes.SaldoRestante() <= 0 && t.AutoFinalizarCupom()) {
        t.FinalizarCupom(false);
        t.ImprimirTransacoesPendentes();
    }
    return true;
}

// ---- management-report receipts

void TZIVoTEFDClass::ImprimirRelatorio()
{
    ChecarRequisicaoIniciada();
    if (fResp->QtdLinhasComprovante() <= 0)
        return;
    GravaLog(fName + QStringLiteral(" ImprimirRelatorio: ") + fReq->Header());
    // Without fSalvarArquivoBackup the name stays empty, and the settling loop at the end then
    // sends neither CNF nor NCN.
    const QString backup = fSalvarArquivoBackup ? CopiarResposta() : QString();

    fTEFD->BloquearMouseTeclado(true);
    bool impresso = false;
    try {
        // Each pass prints the whole report from the first copy again. The loop ends when
        // everything was printed or when the operator declines another try.
        while (!impresso) {
            bool mensagens = false;
            auto removeMensagens = [&] {
                if (!mensagens)
                    return;
                mensagens = false;
                fTEFD->DoExibeMsg(opmRemoverMsgOperador, QString());
                fTEFD->DoExibeMsg(opmRemoverMsgCliente, QString());
            };
            try {
                // Printing needs state 'L'. A linked receipt or a report left open, perhaps by the
                // previous failed pass, is closed, and an open coupon is cancelled. Other states
                // get no command. If the printer is still not free, the exception leads to the
                // same retry question as a printing error.
                QChar estado = fTEFD->EstadoECF();
                if (estado != u'L') {
                    if (estado == u'C')
                        fTEFD->ComandarECF(opeFechaVinculado);
                    else if (estado == u'G' || estado == u'R')
                        fTEFD->ComandarECF(opeFechaGerencial);
                    else if (estado == u'N' || estado == u'P' || estado == u'V')
                        fTEFD->ComandarECF(opeCancelaCupom);
                    if (fTEFD->EstadoECF() != u'L')
                        throw EZIVoTEFDECF(QStringLiteral("ECF não está LIVRE"));
                }
                // Start of the minimum time the messages stay visible. Printing counts towards it:
                // after 3 seconds of printing, about 2 more are waited, and after 5 none.
                const QDateTime inicio = Agora();
                if (!fResp->TextoEspecialOperador().isEmpty()) {
                    fTEFD->DoExibeMsg(opmExibirMsgOperador, fResp->TextoEspecialOperador());
                    mensagens = true;
                }
                if (!fResp->TextoEspecialCliente().isEmpty()) {
                    fTEFD->DoExibeMsg(opmExibirMsgCliente, fResp->TextoEspecialCliente());
                    mensagens = true;
                }
                bool aberto = false;
                for (int i = 1; i <= fNumVias; ++i) {
                    // Copy 1 uses the first image and every later number the second one. An empty
                    // image is skipped.
                    const QStringList& via = i == 1 ? fResp->ImagemComprovante1aVia() : fResp->ImagemComprovante2aVia();
                    if (via.isEmpty())
                        continue;
                    // The report is opened by the first copy that has text, so an empty first copy
                    // does not leave a blank report, and nothing is opened if all are empty.
                    // Before each further copy, paper is fed and the operator is asked to tear
                    // off.
                    if (!aberto) {
                        fTEFD->ComandarECF(opeAbreGerencial);
                        aberto = true;
                    } else {
                        if (i != 1)
                            fTEFD->ComandarECF(opePulaLinhas);
                        fTEFD->DoExibeMsg(opmDestaqueVia, QStringLiteral("Destaque a %1ª Via").arg(i));
                    }
                    fTEFD->ECFImprimeVia(trGerencial, i, via);
                }
                if (aberto)
                    fTEFD->ComandarECF(opeFechaGerencial);
                impresso = true;
                if (mensagens) {
                    while (inicio.msecsTo(Agora()) < 5000) {
                        Dorme(fTEFD->EsperaSleep());
                        // Keeps the interface responding while the messages are shown.
                        QCoreApplication::processEvents();
                    }
                    removeMensagens();
                }
            } catch (const EZIVoTEFDECF&) {
                removeMensagens();
                if (fTEFD->DoExibeMsg(opmYesNo, MsgErroImpressao) != mrYesTEF)
                    break;
            }
        }

        // Settles the backup: confirmed when printed, undone otherwise, while it stays.
        int falhas = 0;
        // CNF and NCN act on fResp, which still holds the printed response. The loop ends once the
        // file is gone; if it survives deletion, that counts as a failure and the pass is
        // repeated, up to TentativasPendentes times.
        while (!backup.isEmpty() && ArquivoTEFExiste(backup) && falhas < fTEFD->TentativasPendentes()) {
            try {
                if (impresso)
                    CNF();
                else
                    NCN();
            } catch (const std::exception&) {
            }
            ApagaArquivo(backup, false);
            if (ArquivoTEFExiste(backup))
                ++falhas;
        }
    } catch (...) {
        fTEFD->BloquearMouseTeclado(false);
        throw;
    }
    fTEFD->BloquearMouseTeclado(false);
    // Thrown only after the backup was settled and the keyboard released, so the caller learns of
    // the failure with both already done.
    if (!impresso)
        throw EZIVoTEFDECF(QStringLiteral("Impressão de Relatório Falhou"));
}

// ---- the payment check

void TZIVoTEFDClass::ValidarTransacaoPagamento(double Valor)
{
    const double valor = Arredonda2(Valor);
    // Tested after rounding, so 0.004 becomes 0.00 and is refused like zero.
    if (valor <= 0)
        throw EZIVoTEFDErro(QStringLiteral("Valor inválido"));
    const QChar estado = fTEFD->EstadoECF();
    if (estado != u'N' && estado != u'P' && estado != u'V')
        throw EZIVoTEFDErro(QStringLiteral("ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\""));

    TZIVoTEFDRespostasPendentes& pendentes = fTEFD->RespostasPendentes();
    const double subTotal = fTEFD->InfoECFAsDouble(ineSubTotal, InfoECFSemValor);
    const double pago = fTEFD->InfoECFAsDouble(ineTotalAPagar, 0);
    // The balance is taken anew from the printer for every payment: a subtotal of 100 and a second
    // figure of 30 give 70. SaldoRestante, read next, is based on it.
    pendentes.SetSaldoAPagar(Arredonda2(subTotal - pago));
    const double restante = pendentes.SaldoRestante();

    // Without change allowed, the value may not exceed the balance: with 50 remaining, 50.01 is
    // refused. With a maximum change of 10, 60.00 passes and 60.02 is refused, as the comparison
    // leaves a cent of tolerance.
    if (fTEFD->TrocoMaximo() <= 0) {
        if (Arredonda2(valor - restante) > 0)
            throw EZIVoTEFDErro(QStringLiteral("Operação TEF deve ser limitada ao Saldo restante a Pagar"));
    } else if (Arredonda2(valor - (restante + fTEFD->TrocoMaximo())) > 0.01) {
        throw EZIVoTEFDErro(QStringLiteral("Operação TEF permite Troco Máximo de R$ ") + DuasCasas(fTEFD->TrocoMaximo()));
    }

    const int maximo = fTEFD->NumeroMaximoCartoes();
    if (fTEFD->MultiplosCartoes() && maximo > 0) {
        const QString limite = QStringLiteral("Multiplos Cartões Limitado a %1 operações.").arg(maximo);
        if (pendentes.Count() >= maximo)
            throw EZIVoTEFDErro(limite);
        // For text clients the last permitted operation has to close the sale exactly. With a
        // maximum of 3 and 2 pending, a value of 20 against a balance of 50 is refused, because no
        // operation would be left for the other 30.
        if (dynamic_cast<TZIVoTEFDClassTXT*>(this) && Arredonda2(valor - restante) != 0 &&
            maximo - pendentes.Count() <= 1)
            throw EZIVoTEFDErro(limite + QStringLiteral("\r\nEsta Operação TEF deve ser igual ao Saldo a Pagar"));
    }
}

// ---- pending backups

void TZIVoTEFDClass::CancelarTransacoesPendentesClass()
{
    GravaLog(fName + QStringLiteral(" CancelarTransacoesPendentesClass "));
    QStringList arquivos = ArquivosBackup();

    // Unconfirmed ones (and cancellations, administrative ones) first, from the last
    // backwards; the confirmed ones after them in their order.
    int i = 0, k = int(arquivos.size()) - 1;
    // Everything before i is already placed, and k walks back from the end. With A confirmed and B
    // and C not, the list A, B, C becomes C, A, B and then C, B, A.
    while (i < k) {
        try {
            fResp->LeArquivo(arquivos[k]);
        } catch (const EZIVoTEFDArquivo&) {
            --k;  // gone meanwhile: skipped below
            continue;
        }
        const QString h = fResp->Header();
        if (h != QLatin1String("CNC") && h != QLatin1String("ADM") && fResp->CNFEnviado()) {
            --k;
        } else {
            arquivos.move(k, i);
            ++i;
        }
    }
    // The current response file goes last, so if a backup of the same transaction was already
    // undone, the duplicate check below just deletes it.
    if (ArquivoTEFExiste(fArqResp))
        arquivos << fArqResp;

    TZIVoTEFDRespostasPendentes desfeitas;
    for (const QString& arquivo : arquivos) {
        // Each file has its own count of attempts. One that keeps failing stays on disk, and the
        // loop moves on to the next.
        for (int falhas = 0; falhas < fTEFD->TentativasPendentes() && ArquivoTEFExiste(arquivo);) {
            try {
                // Read again on every attempt, because CNC() puts the manager's answer to the
                // cancellation into fResp.
                fResp->LeArquivo(arquivo);
                bool repetida = false;
                // A transaction can be present in more than one file. It is undone once, and
                // further files for it are only deleted.
                for (const auto& d : desfeitas)
                    repetida = repetida || MesmaTransacao(*fResp, *d);
                if (repetida) {
                    ApagaArquivo(arquivo, false);
                    break;
                }
                std::unique_ptr<TZIVoTEFDResp> copia = CriarResposta(fTipo);
                copia->Assign(*fResp);
                // Reset for each file, so that the handler's decision to keep one transaction does
                // not carry over to the next.
                fTEFD->SetManterTransacao(false);
                if (fTEFD->OnAntesCancelarTransacao) {
                    try {
                        fTEFD->OnAntesCancelarTransacao(copia.get());
                    } catch (const std::exception&) {
                    }
                }
                // The card paid a document that stays: confirmed, and its backup (marked
                // confirmed) kept for the document's sale.
                if (fTEFD->ManterTransacao() && copia->Header() == QLatin1String("CRT") && arquivo != fArqResp) {
                    fTEFD->SetManterTransacao(false);
                    if (!copia->CNFEnviado()) {
                        CNF(copia->Rede(), copia->NSU(), copia->Finalizacao(), copia->DocumentoVinculado());
                        copia->SetCNFEnviado(true);
                        copia->Conteudo().GravarArquivo(arquivo, true, true);
                    }
                    // A kept transaction is not added to desfeitas, so the handler at the end does
                    // not receive it as undone.
                    GravaLog(fName + QStringLiteral(" CancelarTransacoesPendentesClass: mantida ") + arquivo);
                    break;
                }
                // An unconfirmed transaction is undone with NCN, and so is a cheque even after
                // confirmation. Other confirmed ones need a CNC that the manager approves; a
                // refusal is thrown so that it counts as a failed attempt and the file is kept.
                if (!fResp->CNFEnviado() || fResp->Header() == QLatin1String("CHQ")) {
                    NCN();
                } else if (!CNC()) {
                    throw EZIVoTEFDErro(QStringLiteral("CNC nao efetuado"));
                }
                // Deleted only after the undo went through, so a failure before this point leaves
                // the file for another attempt.
                ApagaArquivo(arquivo, false);
                desfeitas.Add(copia.release());
                break;
            } catch (const std::exception& e) {
                GravaLog(fName + QStringLiteral(" CancelarTransacoesPendentesClass: ") + arquivo + u' ' +
                         QString::fromUtf8(e.what()));
                ++falhas;
            }
        }
    }

    if (fTEFD->OnDepoisCancelarTransacoes)
        fTEFD->OnDepoisCancelarTransacoes(&desfeitas);
    if (fTipo == gpTefAuttar && !desfeitas.Vazia())
        fTEFD->DoExibeMsg(opmOK, QStringLiteral("Transação TEF não Efetuada Reter o Cupom Fiscal!"));
}

void TZIVoTEFDClass::ConfirmarTransacoesAnteriores()
{
    GravaLog(QStringLiteral("ConfirmarTransacoesAnteriores"));
    for (const auto& resp : fTEFD->RespostasPendentes()) {
        const QString h = resp->Header();
        // Skips entries already confirmed, those of another manager than the current one, and
        // those that are neither card nor cheque payments. A second call therefore does not
        // confirm the same entry again.
        if (resp->CNFEnviado() || resp->TipoGP() != fTEFD->GPAtual() ||
            (h != QLatin1String("CRT") && h != QLatin1String("CHQ")))
            continue;
        CNF(resp->Rede(), resp->NSU(), resp->Finalizacao(), resp->DocumentoVinculado());
        // The mark is set before the backup is rewritten, so that a later
        // CancelarTransacoesPendentesClass reading that file sees the confirmation and cancels a
        // card payment with CNC instead of NCN.
        resp->SetCNFEnviado(true);
        if (!resp->ArqBackup().isEmpty())
            resp->Conteudo().GravarArquivo(resp->ArqBackup(), true, true);
        ApagaArquivo(resp->ArqRespPendente(), true);
    }
}

void TZIVoTEFDClass::ConfirmarEReimprimirTransacoesPendentes()
{
    const QStringList arquivos = ArquivosBackup();
    TZIVoTEFDRespostasPendentes& pendentes = fTEFD->RespostasPendentes();
    // The list is reused to carry the confirmed transactions to the handler, so entries pending
    // before this call are dropped.
    pendentes.Clear();
    QString nsus;
    for (const QString& arquivo : arquivos) {
        for (int falhas = 0; falhas < fTEFD->TentativasPendentes() && ArquivoTEFExiste(arquivo);) {
            try {
                fResp->LeArquivo(arquivo);
                // The copy gets the class matching the manager recorded in the file, which need
                // not be this client's own type.
                std::unique_ptr<TZIVoTEFDResp> copia = CriarResposta(fResp->TipoGP());
                copia->Assign(*fResp);
                CNF();
                if (!copia->NSU().trimmed().isEmpty())
                    nsus += QStringLiteral("NSU: ") + copia->NSU().trimmed() + QStringLiteral("\r\n");
                pendentes.Add(copia.release());
                // The backup goes only after CNF was sent without an exception; otherwise the file
                // remains and is tried again, up to TentativasPendentes times.
                ApagaArquivo(arquivo, false);
                break;
            } catch (const std::exception& e) {
                GravaLog(fName + QStringLiteral(" ConfirmarEReimprimirTransacoesPendentes: ") + arquivo + u' ' +
                         QString::fromUtf8(e.what()));
                ++falhas;
            }
        }
    }
    if (fTEFD->OnDepoisConfirmarTransacoes && !pendentes.Vazia())
        fTEFD->OnDepoisConfirmarTransacoes(&pendentes);
    // The entries are in the list only while the handler runs; a later payment starts with an
    // empty list.
    pendentes.Clear();
    if (!arquivos.isEmpty())
        fTEFD->DoExibeMsg(opmOK, QStringLiteral("Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n%1\r\n(Para Cielo utilizar os 6 últimos dígitos.)").arg(nsus));
}

// Finishing the coupon with TEF payments: registering them on the fiscal printer,
// printing their receipts on linked coupons or management reports, then confirming
// or undoing the transactions.
#include "ZIVoTEFD.h"

#include "Decimal.h"
#include "Relogio.h"

namespace {

const QString MsgErroImpressao = QStringLiteral("Erro na impressão.\r\nDeseja tentar novamente ?");

// Such cheques get payment order 999 in RegistraPagamentos, which later sends them to a management
// report instead of a linked coupon.
bool EhChequeEmGerencial(const TZIVoTEFDResp& Resp, bool CHQEmGerencial)
{
    return CHQEmGerencial && Resp.Header() == QLatin1String("CHQ");
}

}  // namespace

// Responses share a group when both the payment index and the payment order match. Unregistered
// ones all have order 0, so 10.00 and 15.50 on the same index become one group of 25.50 and one
// payment on the printer.
void TZIVoTEFD::AgruparRespostasPendentes(TZIVoTEFDArrayGrupoRespostasPendentes& Grupo)
{
    Grupo.clear();
    for (const auto& resp : fRespostasPendentes) {
        auto g = std::find_if(Grupo.begin(), Grupo.end(), [&](const TZIVoTEFDGrupoRespostasPendentes& x) {
            return x.IndiceFPG_ECF == resp->IndiceFPG_ECF() && x.OrdemPagamento == resp->OrdemPagamento();
        });
        if (g == Grupo.end())
            g = Grupo.insert(Grupo.end(), {resp->IndiceFPG_ECF(), resp->OrdemPagamento(), 0});
        // Rounding after every addition keeps the sum at whole cents, so binary fractions do not
        // build up over many responses.
        g->Total = ArredondaDecimais(g->Total + resp->ValorTotal(), 2, raMeioPar);
    }
    // Exchange sort by order, stable: groups of equal order keep their order of appearance.
    for (size_t i = 0; i + 1 < Grupo.size(); ++i)
        for (size_t k = 0; k + 1 < Grupo.size() - i; ++k)
            if (Grupo[k].OrdemPagamento > Grupo[k + 1].OrdemPagamento)
                std::swap(Grupo[k], Grupo[k + 1]);
}

// ---- FinalizarCupom

namespace {

// The payments of the groups not yet on the printer, in group order.
void RegistraPagamentos(TZIVoTEFD& T)
{
    TZIVoTEFDArrayGrupoRespostasPendentes grupos;
    T.AgruparRespostasPendentes(grupos);
    int ordem = 0;
    for (const auto& g : grupos) {
        // A group with an order was registered in an earlier attempt; skipping it keeps a retry
        // from paying it twice on the printer.
        if (g.OrdemPagamento != 0) {
            ordem = g.OrdemPagamento;
            continue;
        }
        ++ordem;
        // A group still receives its order number when nothing is sent here, because the printing
        // passes find responses by that number.
        if (T.InfoECFAsDouble(ineSubTotal, InfoECFSemValor) > 0 && g.Total > 0)
            T.ECFPagamento(g.IndiceFPG_ECF, g.Total);
        // Stays false when every response of the group took 999. If the first group is such a one,
        // ordem goes to 1 and back to 0, and the next group becomes 1.
        bool usouOrdem = false;
        // The orders are set after the payment command has returned. If the command throws, the
        // responses keep order 0 and the next attempt sends the payment again.
        for (const auto& resp : T.RespostasPendentes()) {
            if (resp->IndiceFPG_ECF() != g.IndiceFPG_ECF || resp->OrdemPagamento() != 0)
                continue;
            if (EhChequeEmGerencial(*resp, T.CHQEmGerencial())) {
                resp->SetOrdemPagamento(999);
            } else {
                resp->SetOrdemPagamento(ordem);
                usouOrdem = true;
            }
        }
        // Cheques printed on a management report give their number to the next group.
        if (!usouOrdem)
            --ordem;
    }
}

// The closing step; true when the attempt ends here.
bool PassoFechamento(TZIVoTEFD& T)
{
    // A positive subtotal means payments are still to be printed before closing. The caller does
    // not treat a result of true as an error: it leaves its loop with the attempt counted as
    // finished, so the pending transactions are kept and not undone.
    if (T.InfoECFAsDouble(ineSubTotal, InfoECFSemValor) > 0) {
        if (T.InfoECFAsDouble(ineTotalAPagar, 0) <= 0)
            return true;
        T.ComandarECF(opeImprimePagamentos);
        if (T.InfoECFAsDouble(ineSubTotal, InfoECFSemValor) > 0)
            return true;
    }
    T.ComandarECF(opeFechaCupom);
    return false;
}

}  // namespace

// Drives the printer to state L one step at a time, reading its state again after each step
// instead of assuming success. A printer error leads to a question and a fresh attempt; a refusal
// or another exception undoes the pending transactions. With the parameter false the input stays
// blocked on return, which ImprimirTransacoesPendentes relies on.
void TZIVoTEFD::FinalizarCupom(bool DesbloquearMouseTecladoNoTermino)
{
    GravaLog(QStringLiteral("FinalizarCupom") +
             (DesbloquearMouseTecladoNoTermino ? QStringLiteral(", DesbloquearMouseTecladoNoTermino") : QString()));
    bool finalizado = false;
    try {
        for (;;) {
            BloquearMouseTeclado(true);
            try {
                QChar estado = EstadoECF();
                // From an open non-fiscal receipt the steps follow their own walk.
                const bool caminhada = estado == u'N';
                QChar passo = u'N';
                while (estado != u'L') {
                    if (estado == u'O')
                        throw EZIVoTEFDECF(QStringLiteral("Erro ao obter Estado do ECF"));
                    if (caminhada) {
                        // passo starts at N, so the walk runs V, P, N and then V again. The state
                        // read from the printer is replaced by the walk's step, and matters just
                        // for detecting L or O.
                        passo = passo == u'N' ? u'V' : passo == u'V' ? u'P' : u'N';
                        estado = passo;
                    }
                    bool saiu = false;
                    try {
                        if (estado == u'V') {
                            ECFSubtotaliza(fRespostasPendentes.TotalDesconto());
                        } else if (estado == u'P') {
                            // With fAutoEfetuarPagamento on, the payments are not registered at
                            // this point and the step goes straight to closing.
                            if (!fAutoEfetuarPagamento)
                                RegistraPagamentos(*this);
                            saiu = PassoFechamento(*this);
                        } else if (estado == u'N') {
                            saiu = PassoFechamento(*this);
                        } else {
                            throw EZIVoTEFDErro(QStringLiteral("ECF deve estar em Venda ou Pagamento"));
                        }
                    } catch (const std::exception&) {
                        // In the walk, subtotal and payment are tried without knowing whether the
                        // printer will take them, so their failure just moves on to the next step.
                        // A failure in N, or anywhere outside the walk, is passed on.
                        if (!(caminhada && (estado == u'V' || estado == u'P')))
                            throw;
                    }
                    if (saiu)
                        break;
                    estado = EstadoECF();
                }
                finalizado = true;
            } catch (const EZIVoTEFDECF&) {
                if (DesbloquearMouseTecladoNoTermino)
                    BloquearMouseTeclado(false);
                // On refusal the coupon is cancelled; a printer error in that command is
                // swallowed, so the loop still ends with finalizado false and the transactions are
                // undone below.
                if (DoExibeMsg(opmYesNo, MsgErroImpressao) != mrYesTEF) {
                    try {
                        ComandarECF(opeCancelaCupom);
                    } catch (const EZIVoTEFDECF&) {
                    }
                    break;
                }
                continue;
            } catch (...) {
                if (DesbloquearMouseTecladoNoTermino)
                    BloquearMouseTeclado(false);
                throw;
            }
            if (DesbloquearMouseTecladoNoTermino)
                BloquearMouseTeclado(false);
            break;
        }
    } catch (...) {
        // Printer errors are handled inside the loop, so other failures arrive here; the
        // transactions are undone before the caller sees the exception.
        CancelarTransacoesPendentes();
        throw;
    }
    if (!finalizado)
        CancelarTransacoesPendentes();
}

// ---- ImprimirTransacoesPendentes

namespace {

// One pass over the receipts; the state shared by the pass's responses.
struct TImpressao {
    // The three references belong to ImprimirTransacoesPendentes and outlive the pass: a mode or
    // message set in a pass that fails is still there for the next one. Mensagens starts afresh
    // with each pass.
    TZIVoTEFD& T;
    bool& ModoGerencial;
    QString& MsgAutenticacao;
    bool Mensagens = false;  // operator or customer message on screen

    // Prints the response at J; Abre opens the report or linked coupon when there are copies.
    void Imprime(int J, TZIVoTEFDResp& Resp, TZIVoTEFDTipoRelatorio Tipo, const std::function<void(int)>& Abre)
    {
        TZIVoTEFDRespostasPendentes& pend = T.RespostasPendentes();
        const int n = pend.Count();
        T.SetGPAtual(Resp.TipoGP());
        const QDateTime inicio = Agora();
        // The missing first image is tested last, so it overrides the rest. With NumVias 2, a lone
        // first image gives 1 copy, and a lone second image gives 0.
        int copias = T.TEF()->NumVias();
        if (Resp.ImagemComprovante2aVia().isEmpty())
            copias = 1;
        if (Resp.ImagemComprovante1aVia().isEmpty())
            copias = 0;
        const QString op = Resp.TextoEspecialOperador(), cli = Resp.TextoEspecialCliente();
        bool mostrou = false;
        if (copias == 0) {
            // Without copies there is no printing during which the texts could stay on screen, so
            // both go into one message to be acknowledged, with a blank line after the operator's
            // text.
            if (!op.isEmpty() || !cli.isEmpty())
                T.DoExibeMsg(opmOK, op + (op.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + cli);
        } else {
            if (!op.isEmpty()) {
                T.DoExibeMsg(opmExibirMsgOperador, op);
                mostrou = true;
            }
            if (!cli.isEmpty()) {
                T.DoExibeMsg(opmExibirMsgCliente, cli);
                mostrou = true;
            }
        }
        // Recorded before the report is opened, so that if printing throws, the caller's
        // RemoveMensagens still knows there is something to take off the screen.
        Mensagens = Mensagens || mostrou;
        // Also called with 0 copies; the callbacks themselves check the number, so a response
        // without receipts opens no document.
        Abre(copias);
        for (int i = 1; i <= copias; ++i) {
            T.ECFImprimeVia(Tipo, i, i == 1 ? Resp.ImagemComprovante1aVia() : Resp.ImagemComprovante2aVia());
            // The last copy of the last response in the list needs no feed or tear-off prompt. Two
            // responses with two copies each give three prompts.
            if (!(i == copias && J == n - 1)) {
                T.ComandarECF(opePulaLinhas);
                T.DoExibeMsg(opmDestaqueVia, QStringLiteral("Destaque a %1ª Via").arg(i));
            }
        }
        if (mostrou) {
            T.AguardarTempoMinimoDeExibicao(inicio);
            RemoveMensagens();
        }
        if (T.ExibirMsgAutenticacao() && !Resp.Autenticacao().isEmpty())
            MsgAutenticacao = QStringLiteral("Favor anotar no verso do Cheque:\r\n") + Resp.Autenticacao();
        // The last response's message stays in MsgAutenticacao, and ImprimirTransacoesPendentes
        // shows it after printing, once the input is released.
        if (J < n - 1 && !MsgAutenticacao.isEmpty()) {
            T.DoExibeMsg(opmOK, MsgAutenticacao);
            MsgAutenticacao.clear();
        }
    }

    void RemoveMensagens()
    {
        // The flag makes repeated calls harmless, so every exit of a pass can call this without
        // checking first.
        if (!Mensagens)
            return;
        Mensagens = false;
        T.DoExibeMsg(opmRemoverMsgOperador, QString());
        T.DoExibeMsg(opmRemoverMsgCliente, QString());
    }

    // Each group of payments on its linked coupon; from the first cheque group (order 999) on,
    // on management reports.
    void PassagemVinculado(const TZIVoTEFDArrayGrupoRespostasPendentes& Grupos)
    {
        int ultimaOrdem = -1;
        for (const auto& g : Grupos) {
            // The mode is not switched back. The groups arrive sorted by order, so 999 comes last
            // and no ordinary group follows it.
            if (g.OrdemPagamento >= 999)
                ModoGerencial = true;
            bool gerencial = false, vinculado = false;
            TZIVoTEFDRespostasPendentes& pend = T.RespostasPendentes();
            for (int j = 0; j < pend.Count(); ++j) {
                TZIVoTEFDResp& resp = *pend[j];
                if (resp.OrdemPagamento() != g.OrdemPagamento)
                    continue;
                Imprime(j, resp, ModoGerencial ? trGerencial : trVinculado, [&](int Copias) {
                    // The document is opened by the first response of the group that has copies;
                    // later responses with the same order print into it.
                    if (Copias <= 0 || (resp.OrdemPagamento() == ultimaOrdem && (gerencial || vinculado)))
                        return;
                    ultimaOrdem = resp.OrdemPagamento();
                    if (ModoGerencial) {
                        T.ComandarECF(opeAbreGerencial);
                        gerencial = true;
                    } else {
                        T.ECFAbreVinculado(resp.DocumentoVinculado(), g.IndiceFPG_ECF, g.Total);
                        vinculado = true;
                    }
                });
            }
            // Closes whatever the group opened. An exception skips this, and the leftover document
            // is then closed at the start of PassagemGerencial.
            if (gerencial)
                T.ComandarECF(opeFechaGerencial);
            else if (vinculado)
                T.ComandarECF(opeFechaVinculado);
        }
    }

    // Every receipt on one management report.
    void PassagemGerencial()
    {
        // A failed pass may have left a linked coupon (C) or a report (G or R) open, and a new
        // report needs a free printer. If it is still not L after closing, the error brings the
        // operator's question up again.
        const QChar estado = T.EstadoECF();
        if (estado == u'C')
            T.ComandarECF(opeFechaVinculado);
        else if (estado == u'G' || estado == u'R')
            T.ComandarECF(opeFechaGerencial);
        if (T.EstadoECF() != u'L')
            throw EZIVoTEFDECF(QStringLiteral("ECF não está LIVRE"));
        bool aberto = false;
        TZIVoTEFDRespostasPendentes& pend = T.RespostasPendentes();
        for (int j = 0; j < pend.Count(); ++j)
            Imprime(j, *pend[j], trGerencial, [&](int Copias) {
                if (Copias > 0 && !aberto) {
                    T.ComandarECF(opeAbreGerencial);
                    aberto = true;
                }
            });
        if (aberto)
            T.ComandarECF(opeFechaGerencial);
    }
};

}  // namespace

// Frees the printer, prints, then confirms or undoes. The first pass uses linked coupons; after an
// error every receipt is printed again on one management report, as often as the operator agrees
// to retry.
void TZIVoTEFD::ImprimirTransacoesPendentes()
{
    if (fRespostasPendentes.Vazia())
        return;
    GravaLog(QStringLiteral("ImprimirTransacoesPendentes"));
    // Tells a block that existed before the call from one left by FinalizarCupom(false), so that
    // the error path releases just the latter.
    const bool jaBloqueado = fTecladoBloqueado;
    try {
        const QChar estado = EstadoECF();
        if (estado != u'L') {
            if (estado == u'C')
                ComandarECF(opeFechaVinculado);
            else if (estado == u'G' || estado == u'R')
                ComandarECF(opeFechaGerencial);
            else if (estado == u'N' || estado == u'P' || estado == u'V')
                FinalizarCupom(false);
            if (EstadoECF() != u'L')
                throw EZIVoTEFDECF(QStringLiteral("ECF não está LIVRE"));
        }
    } catch (...) {
        // The finishing left keyboard and mouse blocked for the printing that does not come.
        if (fTecladoBloqueado && !jaBloqueado)
            BloquearMouseTeclado(false);
        throw;
    }
    // Sent with false because the receipts are still to be printed from these responses: the
    // confirmations go out, while the list and the files stay.
    if (fConfirmarAntesDosComprovantes)
        ConfirmarTransacoesPendentes(false);

    TZIVoTEFDArrayGrupoRespostasPendentes grupos;
    // Must follow the finishing of the coupon, which assigns the payment orders that the groups
    // and the linked pass are built on.
    AgruparRespostasPendentes(grupos);
    QString msgAutenticacao;
    bool modoGerencial = false;
    BloquearMouseTeclado(true);
    bool impresso = false;
    try {
        for (bool primeira = true; !impresso; primeira = false) {
            TImpressao passe{*this, modoGerencial, msgAutenticacao};
            try {
                if (primeira)
                    passe.PassagemVinculado(grupos);
                else
                    passe.PassagemGerencial();
                impresso = true;
                modoGerencial = true;
            } catch (const EZIVoTEFDECF&) {
                passe.RemoveMensagens();
                if (DoExibeMsg(opmYesNo, MsgErroImpressao) != mrYesTEF)
                    break;
                modoGerencial = true;
            } catch (...) {
                passe.RemoveMensagens();
                throw;
            }
            passe.RemoveMensagens();
        }

        // Transactions confirmed before printing are no longer undone, even if the operator gives
        // up. In that case this call mainly removes the files and empties the list, since the
        // confirmations already sent are not repeated.
        if (fConfirmarAntesDosComprovantes || impresso) {
            ConfirmarTransacoesPendentes(true);
        } else {
            try {
                ComandarECF(opeCancelaCupom);
            } catch (const EZIVoTEFDECF&) {
            }
            CancelarTransacoesPendentes();
        }
    } catch (...) {
        BloquearMouseTeclado(false);
        throw;
    }
    BloquearMouseTeclado(false);
    if (!msgAutenticacao.isEmpty())
        DoExibeMsg(opmOK, msgAutenticacao);
    fRespostasPendentes.Clear();
}

// ---- confirming and undoing

void TZIVoTEFD::ConfirmarTransacoesPendentes(bool ApagarRespostasPendentes)
{
    GravaLog(QStringLiteral("ConfirmarTransacoesPendentes"));
    bool enviou = false;
    for (const auto& resp : fRespostasPendentes) {
        // A response that keeps failing is left with its files for the next start-up.
        for (int falhas = 0; falhas < fTentativasPendentes;) {
            // Catching per response keeps one failure from stopping the others. The attempts are
            // counted separately for each response, up to fTentativasPendentes.
            try {
                SetGPAtual(resp->TipoGP());
                // The flag keeps a confirmation from going out twice: when deleting a file fails
                // after the CNF, the retry goes straight to the deletion, and so does a second
                // call with ApagarRespostasPendentes.
                if (!resp->CNFEnviado()) {
                    CNF(resp->Rede(), resp->NSU(), resp->Finalizacao(), resp->DocumentoVinculado());
                    resp->SetCNFEnviado(true);
                    enviou = true;
                    // Until the files go, the backup tells a later start-up that it was confirmed.
                    if (!ApagarRespostasPendentes && !resp->ArqBackup().isEmpty())
                        resp->Conteudo().GravarArquivo(resp->ArqBackup(), true, true);
                }
                if (ApagarRespostasPendentes) {
                    ApagaArquivoTEF(resp->ArqRespPendente(), true);
                    ApagaArquivoTEF(resp->ArqBackup(), true);
                }
                break;
            } catch (const std::exception& e) {
                GravaLog(QStringLiteral("ConfirmarTransacoesPendentes: ") + QString::fromUtf8(e.what()));
                ++falhas;
            }
        }
    }
    // Fires when this call has sent at least one confirmation, so the clean-up call after an early
    // confirmation stays silent. It comes before the list is emptied because the handler receives
    // that list.
    if (enviou && OnDepoisConfirmarTransacoes)
        OnDepoisConfirmarTransacoes(&fRespostasPendentes);
    if (ApagarRespostasPendentes)
        fRespostasPendentes.Clear();
}

void TZIVoTEFD::CancelarTransacoesPendentes()
{
    // The undoing is left to each enabled manager, whichever one the pending responses came from.
    // The handler then still sees the full list, which is cleared last.
    for (const auto& c : fTEFList)
        if (c->Habilitado())
            c->CancelarTransacoesPendentesClass();
    if (OnDepoisCancelarTransacoes)
        OnDepoisCancelarTransacoes(&fRespostasPendentes);
    fRespostasPendentes.Clear();
}

// The payment screen's lines: the payment type chosen, the checks and recording of a
// line (change and card rules, the card transaction), and the two ways of leaving.
#include "UEfetuaPagamento.h"

#include "AbastecimentoController.h"
#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "Caminhos.h"
#include "TabelaMemoria.h"
#include "Relogio.h"
#include "TipoPagamentoController.h"
#include "UCaixa.h"
#include "UCheques.h"
#include "UParcelamento.h"
#include "UDataModule.h"
#include "UFormCPF.h"
#include "VendaVO.h"
#include "ZIVoECF.h"
#include "ArquivoSeguro.h"

#include <QComboBox>
#include <algorithm>
#include <utility>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>

// Takes one payment at a time from the type box and the amount field, checks it, runs the card
// transaction when the type is TEF, and records it. botaoSimClick is the centre: types with
// instalments or cheques go through controlaForma first, which calls it back with FFormaConfirmada
// set. RegistraLinha writes an accepted payment to the grid, to ListaTotalTipoPagamento and to
// cdsTotalVEnda, and these must stay in step. AnotaPagamentos notes the rows on disk before they
// go to the printer; after a stop, RetomaPagamentosNaImpressora rebuilds the lines from that note,
// the kept card files or the printer, again through RegistraLinha.
Q_DECLARE_LOGGING_CATEGORY(lcEfetuaPagamento)

namespace {

Currency Trunca(Currency Valor) { return TruncaDecimais(Valor, Biblioteca::gDecimaisValor); }

// The match is exact, case and spacing included. A type with any other description is sent as an
// ordinary card request and escapes the rule against cheque queries after a card.
bool EhConsultaCheque(const QString& Descricao)
{
    return Descricao == QLatin1String("CONSULTA CHEQUE") || Descricao == QLatin1String("CONSULTA CHQ TECBAN");
}

// A printer counter as a whole number; an empty one (a counter the model does not
// keep) counts as 0, any other text that is no number raises.
int Contador(const QString& Texto)
{
    const QString t = Texto.trimmed();
    return t.isEmpty() ? 0 : StrToInt(t);
}

// The exception's class as the operator reads it before its message.
QString NomeClasse(const std::exception& E)
{
    // The first matching cast gives the name, so a class must be tested before any class it
    // derives from.
    if (dynamic_cast<const EZIVoTEFDGPNaoResponde*>(&E))
        return QStringLiteral("EZIVoTEFDGPNaoResponde");
    if (dynamic_cast<const EZIVoTEFDGPNaoInicializado*>(&E))
        return QStringLiteral("EZIVoTEFDGPNaoInicializado");
    if (dynamic_cast<const EZIVoTEFDSTSInvalido*>(&E))
        return QStringLiteral("EZIVoTEFDSTSInvalido");
    if (dynamic_cast<const EZIVoTEFDECF*>(&E))
        return QStringLiteral("EZIVoTEFDECF");
    if (dynamic_cast<const EZIVoTEFDArquivo*>(&E))
        return QStringLiteral("EZIVoTEFDArquivo");
    if (dynamic_cast<const EZIVoTEFDErro*>(&E))
        return QStringLiteral("EZIVoTEFDErro");
    return QStringLiteral("Exception");
}

QString MensagemDe(const std::exception& E)
{
    // The project's Exception hands over its text as a QString; what() of the others is decoded as
    // UTF-8.
    if (const auto* x = dynamic_cast<const Exception*>(&E))
        return x->Message();
    return QString::fromUtf8(E.what());
}

// The card's transaction data on its payment row.
void DadosDoCartao(const TZIVoTEFDResp& Resp, TTotalTipoPagamentoVO& Pagamento)
{
    Pagamento.NSU = Resp.NSU();
    Pagamento.Rede = Resp.Rede();
    Pagamento.DataHoraTransacao = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Resp.DataHoraTransacaoHost());
    Pagamento.Finalizacao = Resp.Finalizacao();
    // Codes 10 to 12 give C and 20 to 25 give D. Any other code, 13 or 30 for instance, leaves
    // CartaoDebitoOuCredito as it came in.
    const int t = Resp.TipoTransacao();
    if (t >= 10 && t <= 12)
        Pagamento.CartaoDebitoOuCredito = QStringLiteral("C");
    else if (t >= 20 && t <= 25)
        Pagamento.CartaoDebitoOuCredito = QStringLiteral("D");
}

}  // namespace

void TFEfetuaPagamento::ComboTipoPagamentoExit()
{
    // Leaving the box offers a type's dialog once per choice, and never over its own.
    if (FDialogoForma || ComboTipoPagamento->currentIndex() == FFormaOferecida)
        return;
    // The type is looked up by its description. A text that matches none, or a record with Id 0,
    // opens nothing.
    const std::optional<TTipoPagamentoVO> tipo = TTipoPagamentoController::ConsultaPelaDescricao(
        ComboTipoPagamento->currentText());
    if (!tipo || tipo->Id == 0)
        return;
    // The seller code is filled in before controlaForma, because an accepted dialog goes on to
    // record the line at once.
    if (cboOperador->currentIndex() >= 0)
        edtCodVend->setText(cboOperador->currentData().toString());
    controlaForma();
}

// Handles types whose GeraParcelas is S (instalments) or C (cheques); others return untouched. An
// accepted dialog puts its amount in EditValorPago and calls botaoSimClick to record the line,
// while a cancelled one returns the operator to the type box.
void TFEfetuaPagamento::controlaForma()
{
    const std::optional<TTipoPagamentoVO> tipo = TTipoPagamentoController::ConsultaPelaDescricao(
        ComboTipoPagamento->currentText());
    if (!tipo || tipo->Id == 0)
        return;
    const bool parcelas = tipo->GeraParcelas == QLatin1String("S");
    if (!parcelas && tipo->GeraParcelas != QLatin1String("C"))
        return;
    if (FDialogoForma)
        return;
    // The balance is brought up to date first, since it becomes the amount offered in the dialog.
    // With nothing left to pay no dialog opens.
    VerificaSaldoRestante();
    if (SaldoRestante <= Currency())
        return;
    // Remembered before the dialog opens, so that leaving the box again on the same type does not
    // offer it a second time.
    FFormaOferecida = ComboTipoPagamento->currentIndex();
    FDialogoForma = true;
    // Lowers the flag even if the dialog throws; left raised, it would keep any further dialog
    // from opening.
    struct TFim {
        bool& Aberto;
        ~TFim() { Aberto = false; }
    } fim{FDialogoForma};
    const TVendaCabecalhoVO& v = gVendaCabecalho;
    int resposta = QDialog::Rejected;
    Currency valor = SaldoRestante;
    if (parcelas) {
        TFParcelamento f(this);
        f.editNome->setText(v.NomeCliente);
        f.editCPF->setText(v.CPFouCNPJCliente);
        f.editValorVenda->setText(labelTotalVenda->text());
        f.editValorRecebido->setText(labelTotalRecebido->text());
        f.editValorParcelar->setText(FormatCurr(QStringLiteral("#,##0.00"), SaldoRestante));
        f.VTOTAL = SaldoRestante;
        f.editVencimento->setDate(Hoje().addDays(30));
        // Discount and surcharge share one label and one field. If both are above zero the
        // surcharge is shown, as it is written last.
        if (v.Desconto > Currency()) {
            f.lblDesconto->setText(QStringLiteral("Desconto"));
            f.editDesconto->setText(FormatCurr(QStringLiteral("#,##0.00"), v.Desconto));
        }
        if (v.Acrescimo > Currency()) {
            f.lblDesconto->setText(QStringLiteral("Acréscimo"));
            f.editDesconto->setText(FormatCurr(QStringLiteral("#,##0.00"), v.Acrescimo));
        }
        resposta = Dialogs::Executa(f);
        // An id of 0 means no account was stored, so FContasDaForma stays empty and there is
        // nothing to undo later.
        if (resposta == QDialog::Accepted && f.IdContaGravada() > 0)
            FContasDaForma.Receber = {f.IdContaGravada()};
    } else {
        TFCheques f(this);
        f.editNome->setText(v.NomeCliente);
        f.editCPF->setText(v.CPFouCNPJCliente);
        // What is left to pay, not the sale's total: another type may have paid part.
        f.edValor->setText(FormatCurr(QStringLiteral("#,##0.00"), SaldoRestante));
        f.IdVenda = IdVenda;
        resposta = Dialogs::Executa(f);
        // The line is the cheques taken.
        valor = f.Total();
        if (resposta == QDialog::Accepted)
            FContasDaForma.Cheques = f.ChequesGravados();
    }
    // Cleared by hand because fim acts only at the end of the method, and botaoSimClick runs
    // before that.
    FDialogoForma = false;
    if (resposta == QDialog::Accepted) {
        // The amount travels through the edit field, without thousands separators, since
        // botaoSimClick takes no parameter and treats it as typed.
        EditValorPago->setText(FormatCurr(QStringLiteral("0.00"), valor));
        FFormaConfirmada = true;
        // The confirmation is valid for this one call. It is withdrawn on leaving the block, so
        // the next instalment or cheque line needs its own dialog.
        struct TConfirmada {
            bool& Valor;
            ~TConfirmada() { Valor = false; }
        } confirmada{FFormaConfirmada};
        botaoSimClick();
        // A line refused takes nothing: what its dialog stored goes.
        const TContasDaLinha recusadas = std::exchange(FContasDaForma, TContasDaLinha());
        // RegistraLinha empties FContasDaForma when it records the line, so whatever is still
        // there belongs to a refused one. If the dialog stored account 57 and the line was then
        // refused, account 57 is deleted here.
        if (!recusadas.Vazia())
            ExcluiContas("linha recusada",
                         [&](QSqlDatabase Db) { TParcelaController::ExcluiContasDaLinha(Db, recusadas); });
    } else {
        EscondeConfirmacao();
        FocaTipoPagamento();
    }
}

// Runs the transaction for one line and returns whether it was accepted. Failures of the card
// manager are shown here and end in the return value, so the caller needs no handler of its own.
// Pagamento receives the card's data only when an accepted request leaves a pending response.
bool TFEfetuaPagamento::TransacaoCartao(const TTipoPagamentoVO& Tipo, Currency Valor, const QString& Documento,
                                        TTotalTipoPagamentoVO& Pagamento)
{
    bool aceito = false;
    try {
        bool numero = false;
        // TipoGP is text and is checked as a number within the known range before the cast to the
        // enum; an empty or non-numeric one takes the same refusal as a manager that fails to
        // start.
        const int gp = Tipo.TipoGP.trimmed().toInt(&numero);
        try {
            if (!numero || gp <= gpNenhum || gp > gpConvCard)
                throw EZIVoTEFDErro(QStringLiteral("GP inválido"));
            // A manager is started the first time a payment needs it, not when the screen opens.
            if (!ZIVoTEFD->Inicializado(TZIVoTEFDTipo(gp)))
                ZIVoTEFD->Inicializar(TZIVoTEFDTipo(gp));
        } catch (const std::exception& e) {
            // The operator gets one fixed message whatever went wrong; the actual cause goes to
            // the log.
            qCWarning(lcEfetuaPagamento) << "GP" << Tipo.TipoGP << MensagemDe(e);
            Dialogs::Informacao(QStringLiteral("GP para tipo de pagamento solicitado não instalado."));
            return false;
        }
        const QString codigo = Tipo.Codigo.trimmed();
        if (EhConsultaCheque(Tipo.Descricao)) {
            aceito = ZIVoTEFD->CHQ(Valor.ToDouble(), codigo, Documento, QString(), u'F');
        } else {
            // Only the no-answer error is retried, and once. Any other error might come after the
            // manager had acted, when a second request could charge the card again. A second
            // silence goes to the outer handler.
            try {
                aceito = ZIVoTEFD->CRT(Valor.ToDouble(), codigo, Documento, 0);
            } catch (const EZIVoTEFDGPNaoResponde&) {
                // The manager never took the request: it may be sent once more.
                aceito = ZIVoTEFD->CRT(Valor.ToDouble(), codigo, Documento, 0);
            }
        }
        // Marks that no response belongs to the line yet; RegistraLinha writes this value to the
        // grid for TEF lines.
        IndiceResposta = -1;
        TZIVoTEFDRespostasPendentes& pendentes = ZIVoTEFD->RespostasPendentes();
        if (aceito && pendentes.Count() > 0) {
            IndiceResposta = 0;
            // The transaction just approved is the newest pending one.
            DadosDoCartao(*pendentes[pendentes.Count() - 1], Pagamento);
            ++QuantidadeCartoes;
            // From here on the sale holds a card: the rules on change apply to its later lines of
            // whatever type, a cheque query is refused, and CancelaOperacao must undo the
            // transaction before leaving.
            CartaoUtilizado = true;
            PodeFechar = false;
        }
    } catch (const std::exception& e) {
        // A request that raised never assigned aceito, so it is still false and the line will not
        // be recorded.
        Dialogs::MostraMensagem(NomeClasse(e) + QStringLiteral("Erro: ") + MensagemDe(e));
    }
    return aceito;
}

// Takes the line on screen through its checks and records it. The order matters: each refusal
// comes before TransacaoCartao, so an amount that breaks a rule is never charged to a card. The
// method is re-entered from controlaForma for instalments and cheques.
void TFEfetuaPagamento::botaoSimClick()
{
    if (FFechada)
        return;
    if (ComboTipoPagamento->currentIndex() < 0 || ComboTipoPagamento->currentText().isEmpty()) {
        FocaTipoPagamento();
        return;
    }
    // The counters are read before anything changes, so a printer failure ends the attempt with no
    // line and no charge. The same values go to the payment line and to the fuelings.
    int coo = 0, ccf = 0, gnf = 0;
    QString documento, serie, dataECF, horaECF;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        documento = ecf.NumCupom().trimmed();
        // The coupon number must be a real number: unlike the two counters below, an empty one is
        // not taken as 0.
        coo = StrToInt(documento);
        ccf = Contador(ecf.NumCCF());
        gnf = Contador(ecf.NumGNF());
        serie = ecf.NumSerie();
        const QDateTime dh = ecf.DataHora();
        dataECF = FormatDateTime(QStringLiteral("dd/mm/yyyy"), dh.date());
        horaECF = FormatDateTime(QStringLiteral("hh:nn:ss"), dh);
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "contadores do ECF:" << MensagemDe(e);
        Dialogs::MostraMensagem(QStringLiteral("Problemas no ECF. Erro ao capturar informações do Cupom Fiscal!"));
        return;
    }

    const int indice = ComboTipoPagamento->currentIndex();
    // The combo's index is used directly on ListaTipoPagamento, so box and list must keep the same
    // order. The resume methods rely on this too when they select a type by its list position.
    if (indice >= ListaTipoPagamento.size())
        return;
    const TTipoPagamentoVO tipo = ListaTipoPagamento[indice];
    // Instalments and cheques are taken only with the data of their dialog: the
    // confirmation bar alone opens the dialog instead of recording the line.
    if ((tipo.GeraParcelas == QLatin1String("S") || tipo.GeraParcelas == QLatin1String("C")) && !FFormaConfirmada) {
        EscondeConfirmacao();
        // A chosen type never has index -1, so if controlaForma returns early the dialog can still
        // be offered on leaving the box.
        FFormaOferecida = -1;
        // On acceptance controlaForma calls this method again, and that inner call records the
        // line. This outer call has to stop here, or the same payment would be taken twice.
        controlaForma();
        return;
    }
    const Currency valor = ValorDigitado();
    if (!PagamentoDoCupomFechado(tipo, valor))
        return;
    // N holds until a card transaction starts. RegistraLinha reads this member, not the type's own
    // flag, to decide whether the row carries card data.
    TEFF = QStringLiteral("N");
    const bool tipoCartao = tipo.TEF == QLatin1String("S");

    // The protected-table counts and the fuelings of the sale, after every line. The
    // fuelings are taken now: the line that pays the sale off finishes it, and that
    // clears them before the line ends.
    const bool abastecimentos = gVendaAbastecimento || gPagamentoAutomatico == 1;
    const int abastecimento1 = gIdAbastecimento, abastecimento2 = gIdAbastecimento2;
    const auto conclui = [&] {
        AtualizaVerificacao();
        if (abastecimentos) {
            TAbastecimentoController::AtualizaAbastecimento(abastecimento1, dataECF, horaECF, coo, serie);
            // An id of 0 means the sale has no second fueling.
            if (abastecimento2 != 0)
                TAbastecimentoController::AtualizaAbastecimento(abastecimento2, dataECF, horaECF, coo, serie);
        }
    };
    bool registra = true;  // false: the line is refused and steps 9 to 11 are skipped
    if (EhConsultaCheque(tipo.Descricao) && CartaoUtilizado) {
        Dialogs::Informacao(QStringLiteral("Compra com Cartão e Cheque não permitida."));
        FocaTipoPagamento();
        EscondeConfirmacao();
        conclui();
        return;
    }
    TTotalTipoPagamentoVO pagamento;

    // Change: only on sales without cards (in SC, up to 10,00 with the buyer's CPF).
    const Currency diferenca = valor - SaldoRestante;
    // The rule also covers a cash line entered after a card. With 50,00 left, 60,00 in SC is a
    // difference of 10,00 and may pass, while 60,01 is refused; in another state anything above
    // 50,00 is refused.
    if (CartaoUtilizado || tipoCartao) {
        if (gUFEmpresa == QLatin1String("SC")) {
            if (diferenca > Currency::FromInt(10)) {
                Dialogs::Informacao(QStringLiteral("Troco não pode ser maior que R$ 10,00."));
                FocaTipoPagamento();
                EscondeConfirmacao();
                return;
            }
            if (diferenca != Currency()) {
                {
                    TFormCPF cpf(this);
                    Dialogs::Executa(cpf);
                }
                // Without a CPF after the dialog the line is dropped, before anything is recorded
                // or charged.
                if (gCPFTroco.isEmpty()) {
                    EscondeConfirmacao();
                    return;
                }
                gValorTroco = CurrToStr(diferenca);
            }
        } else if (valor > SaldoRestante) {
            Dialogs::Informacao(QStringLiteral("Compra não permite troco."));
            FocaTipoPagamento();
            EscondeConfirmacao();
            return;
        }
    }

    IdentificacaoPadrao();

    if (tipoCartao) {
        // The last card allowed must pay exactly what is left. With a maximum of 3, 2 cards used
        // and 40,00 left, a third card is taken for 40,00 only, and a fourth is refused whatever
        // its amount. With a maximum of 1 the first card must pay the whole balance.
        const int maximo = gConfiguracao.QuantidadeMaximaCartoes;
        QString recusa;
        if (QuantidadeCartoes >= maximo)
            recusa = QStringLiteral("Já foi utilizada a quantidade máxima de cartões para efetuar pagamento.");
        else if (QuantidadeCartoes >= maximo - 1 && valor != SaldoRestante)
            recusa = QStringLiteral("Múltiplos Cartões. Transação suporta até ") + QString::number(maximo) +
                     QStringLiteral(" cartões.\r\n Informe o valor exato para fechar a venda.");
        if (!recusa.isEmpty()) {
            Dialogs::Informacao(recusa);
            FocaTipoPagamento();
            EscondeConfirmacao();
            // Unlike the refusals above, this one does not return: the balance check and conclui
            // still run.
            registra = false;
        }
    }

    if (registra) {
        // Type and amount are locked while the line is in progress, since RegistraLinha still
        // reads the description from the box.
        ComboTipoPagamento->setEnabled(false);
        EditValorPago->setEnabled(false);
        PagamentoAceito = true;
        if (tipoCartao) {
            PagamentoAceito = false;
            TEFF = QStringLiteral("S");
            // TransacaoCartao turns the card manager's exceptions into a return value, so FOcupada
            // is lowered after a failed transaction as well.
            FOcupada = true;
            FInterromper = false;
            PagamentoAceito = TransacaoCartao(tipo, valor, documento, pagamento);
            FOcupada = false;
        }
        // A card not accepted leaves no line, and the totals stay as they were.
        if (PagamentoAceito)
            RegistraLinha(tipo, valor, coo, ccf, gnf, pagamento);
        EscondeConfirmacao();
        MostraValorRestante();
        // Enabled again before the focus goes back, as Qt does not give keyboard focus to a
        // disabled widget.
        ComboTipoPagamento->setEnabled(true);
        EditValorPago->setEnabled(true);
        FocaTipoPagamento();
    }

    VerificaSaldoRestante();
    // Zero or less means the sale is covered, with change if it is below. FFechada keeps a sale
    // already closed from being finished twice.
    if (SaldoRestante <= Currency() && !FFechada)
        FinalizaVenda();
    // The sale is handed over as a problem sale and the screen closes. PodeFechar, lowered by an
    // approved card, is raised before reject.
    if (CupomCanceladoPeloTEF && !FFechada) {
        Dialogs::Informacao(
            QStringLiteral("Cupom fiscal cancelado. Será aberto novo cupom e deve-se informar novamente os pagamentos."));
        gVendaComProblemas = true;
        gVendaCabecalho.CupomFoiCancelado = QStringLiteral("S");
        gEstadoTerminal = 0;
        FechaVendaComProblemas();
        PodeFechar = true;
        gQtdeAbastecimentos = 0;
        reject();
    }
    conclui();
}

// Adds one accepted payment to the grid, the list and the table, and updates the totals. The
// caller must first select the type in the combo, whose text becomes the description, and set
// TEFF; for a card also IndiceResposta and the data in Pagamento.
void TFEfetuaPagamento::RegistraLinha(const TTipoPagamentoVO& Tipo, Currency Valor, int COO, int CCF, int GNF,
                                      TTotalTipoPagamentoVO& Pagamento)
{
    const int linha = CDSValores->rowCount();
    QList<QStandardItem*> itens;
    for (int c = 0; c < cvColunas; ++c)
        itens << new QStandardItem;
    itens[cvDESCRICAO]->setText(ComboTipoPagamento->currentText());
    // IDT is the line's key: the same number goes to the ID of the table row and to
    // FContasDasLinhas, which ties the three together.
    itens[cvDESCRICAO]->setData(IDT, Qt::UserRole);
    itens[cvVALOR]->setText(FormatCurr(QStringLiteral("0.00"), Valor));
    itens[cvVALOR]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (TEFF == QLatin1String("S")) {
        itens[cvTEF]->setText(QStringLiteral("S"));
        itens[cvNSU]->setText(Pagamento.NSU);
        itens[cvREDE]->setText(Pagamento.Rede);
        itens[cvDATA_HORA_TRANSACAO]->setText(Pagamento.DataHoraTransacao);
        itens[cvINDICE_TRANSACAO]->setText(QString::number(IndiceResposta));
        itens[cvFINALIZACAO]->setText(Pagamento.Finalizacao);
    }
    CDSValores->appendRow(itens);

    TotalRecebido = Trunca(TotalRecebido + Valor);
    // Change is what was received beyond the total. With 80,00 to pay, a first 50,00 gives -30,00,
    // kept as 0; a second 50,00 makes 100,00 received and 20,00 change.
    TotalTroco = Trunca(TotalRecebido - TotalReceber);
    if (TotalTroco < Currency())
        TotalTroco = Currency();
    // Repeated now that the totals have moved, because callers such as DevolveLinhas test
    // SaldoRestante straight after this method.
    VerificaSaldoRestante();

    Pagamento.IdVenda = IdVenda;
    Pagamento.IdTipoPagamento = Tipo.Id;
    Pagamento.Valor = Valor;
    Pagamento.CodigoPagamento = Tipo.Codigo.trimmed();
    Pagamento.Estorno = QStringLiteral("N");
    Pagamento.TemTEF = Tipo.TEF;
    Pagamento.Coo = COO;
    Pagamento.Ccf = CCF;
    Pagamento.Gnf = GNF;
    Pagamento.Descricao = Tipo.Descricao;
    ListaTotalTipoPagamento.append(Pagamento);
    // Ties the grid row to its entry in the list. The index holds only while no earlier entry is
    // removed.
    CDSValores->item(linha, cvINDICE_LISTA)->setText(QString::number(ListaTotalTipoPagamento.size() - 1));

    // After the rows already entered: the printer registers the payments in the order
    // they were typed, so a later one is never refused as coming after the total.
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    t.Posiciona(t.RecordCount());
    t.Insere();
    t.SetValor(QStringLiteral("ID"), IDT);
    t.SetValor(QStringLiteral("ID_ECF_VENDA_CABECALHO"), Pagamento.IdVenda);
    t.SetValor(QStringLiteral("ID_ECF_TIPO_PAGAMENTO"), Pagamento.IdTipoPagamento);
    t.SetValor(QStringLiteral("SERIE_ECF"), Pagamento.SerieEcf);
    t.SetValor(QStringLiteral("COO"), COO);
    t.SetValor(QStringLiteral("CCF"), CCF);
    t.SetValor(QStringLiteral("GNF"), GNF);
    // Stored as text; AnotaPagamentos and PagamentoDoCupomFechado turn it back into Currency when
    // they read the row.
    t.SetValor(QStringLiteral("VALOR"), Valor.ToString());
    t.SetValor(QStringLiteral("NSU"), Pagamento.NSU);
    t.SetValor(QStringLiteral("ESTORNO"), Pagamento.Estorno);
    t.SetValor(QStringLiteral("REDE"), Pagamento.Rede);
    t.SetValor(QStringLiteral("CARTAO_DC"), Pagamento.CartaoDebitoOuCredito);
    // T is the flag of the payment type, while TEMTEF says how this line was taken.
    // AnotaPagamentos filters on TEMTEF.
    t.SetValor(QStringLiteral("T"), Tipo.TEF);
    t.SetValor(QStringLiteral("TEMTEF"), TEFF);
    t.SetValor(QStringLiteral("CODPAGAMENTO"), Pagamento.CodigoPagamento);
    // What the line's dialog stored is the line's.
    if (!FContasDaForma.Vazia())
        FContasDasLinhas.insert(IDT, std::exchange(FContasDaForma, TContasDaLinha()));
    // Advanced last, since the grid, the table and the stored accounts above must all carry the
    // same number.
    IDT = IDT + 1;
}

// Refreshes the stored row counts, on MySQL only. A failure is logged and goes no further, so it
// cannot stop a payment; the counts after the failing one are left for the next call.
void TFEfetuaPagamento::AtualizaVerificacao()
{
    if (!FDataModule || FDataModule->BancoPAF != QLatin1String("MYSQL"))
        return;
    const struct {
        const char* Tipo;
        const char* Tabela;
    } linhas[] = {{"R07", "ECF_TOTAL_TIPO_PGTO"}, {"R05", "VIEW_R05"}, {"R04", "VIEW_R04"}};
    try {
        for (const auto& l : linhas) {
            QSqlQuery q(ConsultaBanco::Local());
            // The table name is inserted into the text because SQL does not accept a placeholder
            // for an identifier. The names come from the fixed list above, never from input.
            ConsultaBanco::Executa(q, QStringLiteral("update VERIFICACAO set QTDE = (select count(*) from %1) where TIPO = ?")
                                          .arg(QLatin1String(l.Tabela)),
                                   {QString::fromLatin1(l.Tipo)});
        }
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "verificacao:" << MensagemDe(e);
    }
}

// Read from the TEF section of Conexao.ini at each call, with a built-in name when the key is
// absent.
QString TFEfetuaPagamento::RazaoSocialSoftwareHouse()
{
    TIniFile ini(CaminhoLocal(QStringLiteral("Conexao.ini")));
    return ini.ReadString(QStringLiteral("TEF"), QStringLiteral("RazaoSocialSH"), QStringLiteral("QUELLVAR SISTEMAS LTDA"));
}

// Finishes the sale on request once it is fully paid. Answering no simply returns to the screen
// when no card was used; with a card it undoes the transactions and closes the sale as a cancelled
// coupon.
void TFEfetuaPagamento::botaoConfirmaClick()
{
    VerificaSaldoRestante();
    if (SaldoRestante > Currency()) {
        Dialogs::Informacao(QStringLiteral("Valores informados não são suficientes para finalizar a venda."));
        FocaTipoPagamento();
        return;
    }
    if (Dialogs::Mensagem(QStringLiteral("Deseja finalizar a venda?"), QStringLiteral("Finalizar venda"),
                          Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes) {
        FinalizaVenda();
    } else if (CartaoUtilizado) {
        CancelarTransacoesPendentes();
        gVendaComProblemas = true;
        gVendaCabecalho.CupomFoiCancelado = QStringLiteral("S");
        gEstadoTerminal = 0;
        FechaVendaComProblemas();
        PodeFechar = true;
        reject();
    }
}

// Without cards the screen is left at once. With cards the operator must agree first, because
// their transactions are cancelled and the coupon goes with them.
void TFEfetuaPagamento::CancelaOperacao()
{
    if (CartaoUtilizado) {
        if (Dialogs::Mensagem(
                QStringLiteral("Existem pagamentos no cartão. O cupom fiscal será cancelado. Deseja continuar?"),
                Dialogs::TituloPergunta, Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            return;
        CancelarTransacoesPendentes();
        QString mensagem;
        // Read only after the transactions have been cancelled. If the coupon is not cancelled by
        // then, the terminal goes to state 3, which limits it to queries as the message says.
        if (CupomCancelado) {
            gVendaComProblemas = true;
            gVendaCabecalho.CupomFoiCancelado = QStringLiteral("S");
            gEstadoTerminal = 0;
            mensagem = QStringLiteral("Transação com cartão cancelada. Cupom Fiscal Cancelado.");
        } else {
            gEstadoTerminal = 3;
            mensagem = QStringLiteral("Problemas no ECF. Aplicação funcionará apenas para consulta.");
        }
        FechaVendaComProblemas();
        Dialogs::Informacao(mensagem);
        PodeFechar = true;
    }
    reject();
}

namespace {

// There is a single note for the program, whatever the sale, so its first line has to say which
// sale and coupon it belongs to.
QString ArquivoPagamentosAnotados() { return PastaPrograma() + QStringLiteral("PagamentosNaImpressora.txt"); }

}  // namespace

// Must run before the payments are sent to the printer. The first line holds sale and coupon, such
// as 120 4567, and each further line a payment type id and an amount, in the printer's order.
// LinhasAnotadas reads this layout back, so both must change together.
void TFEfetuaPagamento::AnotaPagamentos()
{
    QStringList linhas{QString::number(IdVenda) + u' ' + QString::number(Contador(FDataModule->ZIVoECF->NumCupom()))};
    QList<int> retomadas;
    // Rows brought back after a stop are already on the printer and so come first. Their ids are
    // collected to keep the loop below from writing them twice.
    for (const auto& [id, linha] : FLinhasNaImpressora) {
        linhas << QString::number(linha.first) + u' ' + linha.second.ToString();
        retomadas << id;
    }
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    // The loop moves the cursor of a table shared with other code, so its position is kept and
    // restored afterwards.
    const int atual = t.Linha();
    // Card lines are left out: after a stop they come back from their own response files, through
    // DevolveCartoesMantidos.
    for (t.First(); !t.Eof(); t.Next())
        if (t.Valor(QStringLiteral("TEMTEF")).toString() != QLatin1String("S") &&
            !retomadas.contains(t.Valor(QStringLiteral("ID")).toInt()))
            linhas << t.Valor(QStringLiteral("ID_ECF_TIPO_PAGAMENTO")).toString() + u' ' +
                          Currency::FromString(t.Valor(QStringLiteral("VALOR")).toString()).ToString();
    t.Posiciona(atual);
    try {
        GravaArquivoInteiro(ArquivoPagamentosAnotados(), linhas.join(u'\n').toUtf8() + '\n');
    } catch (const std::exception& e) {
        // Without the note a stop could not tell which of them the printer took: none
        // goes to it. The printer's step fails, and the operator may try it again.
        qCWarning(lcEfetuaPagamento) << "AnotaPagamentos:" << e.what();
        Dialogs::Erro(QStringLiteral("Não foi possível gravar a anotação dos pagamentos (%1).\r\nVerifique o espaço em "
                                     "disco: os pagamentos não foram enviados à impressora.")
                          .arg(QString::fromUtf8(e.what())));
        throw;
    }
}

// Removing a note that does not exist does nothing, so this may be called at any time.
void TFEfetuaPagamento::EsquecePagamentosAnotados() { QFile::remove(ArquivoPagamentosAnotados()); }

namespace {

// The rows noted for sale IdVenda's coupon COO, in the printer's order: payment type and
// amount. None when the note is missing or of another sale or coupon.
std::optional<QList<std::pair<int, Currency>>> LinhasAnotadas(int IdVenda, int COO)
{
    QFile f(ArquivoPagamentosAnotados());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Another sale's or another coupon's rows are no part of this one.
    if (linhas.isEmpty() || linhas.first() != QString::number(IdVenda) + u' ' + QString::number(COO))
        return std::nullopt;
    QList<std::pair<int, Currency>> r;
    for (const QString& l : linhas.mid(1)) {
        // Reading stops at the first damaged row and keeps those before it. Skipping the row would
        // break the printer's order, on which DevolveLinhas depends.
        bool ok = false;
        const int idTipo = l.section(u' ', 0, 0).toInt(&ok);
        Currency valor;
        if (!ok || !Currency::TryFromString(l.section(u' ', 1, 1), valor))
            break;
        r.append({idTipo, valor});
    }
    return r;
}

// The rows of a closed coupon are all on the printer: no paid total limits them.
Currency SemLimite() { return Currency::FromInt(1000000000); }

}  // namespace

// Enters rows again as recorded lines, in order, while their sum fits in Limite. With a limit of
// 80,00 and rows of 50,00, 30,00 and 20,00, the first two return and the third stops the loop.
// FRetomado is not reset here, so cards already brought back count in the sum.
void TFEfetuaPagamento::DevolveLinhas(const QList<std::pair<int, Currency>>& Linhas, Currency Limite, int COO, int CCF,
                                      int GNF)
{
    // RegistraLinha reads TEFF, so it is set to N for these rows and put back at the end.
    const QString teff = TEFF;
    TEFF = QStringLiteral("N");
    for (const auto& [idTipo, valor] : Linhas) {
        if (FRetomado + valor > Limite)
            break;
        const auto tipo = std::find_if(ListaTipoPagamento.cbegin(), ListaTipoPagamento.cend(),
                                       [idTipo](const TTipoPagamentoVO& T) { return T.Id == idTipo; });
        // A type no longer in the list, or a card type, ends the resume: a card cannot be rebuilt
        // from an id and an amount alone.
        if (tipo == ListaTipoPagamento.cend() || tipo->TEF == QLatin1String("S"))
            break;
        // Taken before RegistraLinha, which advances IDT.
        const int id = IDT;
        TTotalTipoPagamentoVO pagamento;
        const int escolhido = ComboTipoPagamento->currentIndex();
        // The type is selected just for RegistraLinha to read its description; the operator's
        // choice is put back right after.
        ComboTipoPagamento->setCurrentIndex(int(tipo - ListaTipoPagamento.cbegin()));
        RegistraLinha(*tipo, valor, COO, CCF, GNF, pagamento);
        ComboTipoPagamento->setCurrentIndex(escolhido);
        FLinhasNaImpressora.append({id, {idTipo, valor}});
        FRetomado += valor;
    }
    TEFF = teff;
    // Cards brought back earlier are part of FRetomado, so a call with an empty list still
    // refreshes the screen and can finish the sale.
    if (FRetomado <= Currency())
        return;
    MostraValorRestante();
    // Everything was paid before the stop: the sale finishes as after its last line.
    if (SaldoRestante <= Currency() && !FFechada)
        FinalizaVenda();
}

// Rebuilds the lines of a sale that was interrupted while being paid. Either the printer had
// already closed the coupon, or it was still open with some payments registered; in the second
// case both a paid amount and a note are needed, otherwise the screen starts empty.
void TFEfetuaPagamento::RetomaPagamentosNaImpressora()
{
    FLinhasNaImpressora.clear();
    FRetomado = Currency();
    FPagamentosDoCupom.reset();
    int coo = 0, ccf = 0, gnf = 0;
    const bool fechado = FCaixa && IdVenda > 0 && FCaixa->CupomFechadoNaRetomada == IdVenda;
    FCupomFechadoAntes = fechado;
    const Currency livre = PagoAoAbrirLivre();
    if (!fechado && (livre <= Currency() || !QFile::exists(ArquivoPagamentosAnotados())))
        return;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        coo = Contador(ecf.NumCupom());
        ccf = Contador(ecf.NumCCF());
        gnf = Contador(ecf.NumGNF());
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "RetomaPagamentosNaImpressora:" << MensagemDe(e);
        // Without the counters no row can be matched to a coupon, so nothing is brought back.
        return;
    }
    if (fechado) {
        // The card's linked receipt printed after the coupon took the next COO and GNF.
        if (coo == gVendaCabecalho.COO + 1) {
            // With the sale at COO 100 and the printer at 101, the lines are recorded with 100,
            // and a GNF of 8 goes back to 7. The floor of 0 covers a model without that counter,
            // which reads as 0.
            coo = gVendaCabecalho.COO;
            gnf = std::max(0, gnf - 1);
        }
        RetomaCupomFechado(coo, ccf, gnf);
        return;
    }
    // A note of another sale or coupon gives no value, and no line is brought back.
    if (const std::optional<QList<std::pair<int, Currency>>> linhas = LinhasAnotadas(IdVenda, coo))
        DevolveLinhas(*linhas, livre, coo, ccf, gnf);
}

// Records a line for each confirmed card response kept on disk for this coupon. It returns their
// payment index and amount so that RetomaCupomFechado can strike them from what the printer
// reports.
QList<std::pair<int, Currency>> TFEfetuaPagamento::DevolveCartoesMantidos(int COO, int CCF, int GNF)
{
    QList<std::pair<int, Currency>> cartoes;
    FCartoesMantidos.clear();
    for (const auto& c : ZIVoTEFD->Clientes()) {
        for (const QString& arquivo : c->ArquivosBackup()) {
            const std::unique_ptr<TZIVoTEFDResp> resp = TZIVoTEFDClass::CriarResposta(c->Tipo());
            try {
                resp->LeArquivo(arquivo);
            } catch (const std::exception& e) {
                // An unreadable file is logged and skipped, so the remaining cards still return.
                qCWarning(lcEfetuaPagamento) << "DevolveCartoesMantidos:" << arquivo << MensagemDe(e);
                continue;
            }
            // A card confirmed for this coupon (its backup kept by the start-up).
            if (resp->Header() != QLatin1String("CRT") || !resp->CNFEnviado() ||
                resp->DocumentoVinculado().trimmed().toInt() != COO)
                continue;
            const int indice = resp->IndiceFPG_ECF().trimmed().toInt();
            // The index is compared as a number, so 02 and 2 are the same. The manager must match
            // too, as two managers may use the same payment code.
            const auto tipo = std::find_if(ListaTipoPagamento.cbegin(), ListaTipoPagamento.cend(),
                                           [&](const TTipoPagamentoVO& T) {
                                               return T.TEF == QLatin1String("S") && T.Codigo.trimmed().toInt() == indice &&
                                                      T.TipoGP.trimmed().toInt() == int(c->Tipo());
                                           });
            if (tipo == ListaTipoPagamento.cend()) {
                qCWarning(lcEfetuaPagamento) << "DevolveCartoesMantidos: nenhum tipo de pagamento do cartão" << arquivo;
                continue;
            }
            // Passing through text with two decimals turns the double into an exact amount, which
            // the equality test against the printer's rows needs.
            const Currency valor = Currency::FromString(QString::number(resp->ValorTotal(), 'f', 2));
            TTotalTipoPagamentoVO pagamento;
            DadosDoCartao(*resp, pagamento);
            const QString teff = TEFF;
            const int escolhido = ComboTipoPagamento->currentIndex();
            TEFF = QStringLiteral("S");
            // No pending response of the current session stands behind this line.
            IndiceResposta = -1;
            ComboTipoPagamento->setCurrentIndex(int(tipo - ListaTipoPagamento.cbegin()));
            RegistraLinha(*tipo, valor, COO, CCF, GNF, pagamento);
            ComboTipoPagamento->setCurrentIndex(escolhido);
            TEFF = teff;
            // Counted like a card taken now, so the maximum number of cards and the rules on
            // change also hold for the lines still to come.
            ++QuantidadeCartoes;
            CartaoUtilizado = true;
            FRetomado += valor;
            FCartoesMantidos << arquivo;
            cartoes.append({indice, valor});
        }
    }
    return cartoes;
}

// Looks for the closed coupon's payments in a fixed order: kept cards first, then the printer's
// own list, then the note, which the operator confirms. If none serves, the lines are left for the
// operator to type.
void TFEfetuaPagamento::RetomaCupomFechado(int COO, int CCF, int GNF)
{
    // The cards the start-up confirmed because the printer kept this coupon are its lines
    // first; the printer printed them among its payments.
    QList<std::pair<int, Currency>> cartoes = DevolveCartoesMantidos(COO, CCF, GNF);
    // Noted now because the matching below removes entries from cartoes.
    const bool comCartoes = !cartoes.isEmpty();
    // What the printer printed, where the model keeps the last coupon's payments.
    std::optional<QList<std::pair<int, Currency>>> impressos;
    try {
        if (const auto lidos = FDataModule->ZIVoECF->PagamentosUltimoCupom()) {
            QList<std::pair<int, Currency>> linhas;
            bool todos = true;
            for (const auto& [indice, valor] : *lidos) {
                if (valor <= 0)
                    continue;  // the change
                const Currency quantia = Currency::FromString(QString::number(valor, 'f', 2));
                // One printed row strikes out one card, so two cards of 50,00 need two rows. With
                // a kept card of 50,00 and printed rows of 50,00 and 30,00, only the 30,00 goes on
                // to become a new line.
                if (cartoes.removeOne({indice.trimmed().toInt(), quantia}))
                    continue;  // a kept card's
                const auto tipo = std::find_if(ListaTipoPagamento.cbegin(), ListaTipoPagamento.cend(),
                                               [&indice](const TTipoPagamentoVO& T) {
                                                   return T.TEF != QLatin1String("S") &&
                                                          T.Codigo.trimmed().toInt() == indice.trimmed().toInt();
                                               });
                if (tipo == ListaTipoPagamento.cend()) {
                    // One row without a matching non-card type discards the printer's whole list,
                    // since a partial one would pass for the complete coupon.
                    todos = false;
                    break;
                }
                linhas.append({tipo->Id, quantia});
            }
            // An empty list is accepted only when kept cards were found; otherwise it says
            // nothing, and the note is tried.
            if (todos && (!linhas.isEmpty() || comCartoes))
                impressos = linhas;
        }
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "PagamentosUltimoCupom:" << MensagemDe(e);
    }
    if (impressos) {
        qCInfo(lcEfetuaPagamento) << "cupom" << COO << "fechado antes da gravação: pagamentos lidos da impressora";
        DevolveLinhas(*impressos, SemLimite(), COO, CCF, GNF);
        return;
    }
    // Otherwise the rows noted before they went to the printer, shown to the operator to
    // be checked on the printed coupon; refused, only these same amounts are taken.
    const std::optional<QList<std::pair<int, Currency>>> anotadas = LinhasAnotadas(IdVenda, COO);
    if (!anotadas || anotadas->isEmpty()) {
        // Called with no rows for its last part, which finishes the sale if the kept cards already
        // cover it.
        DevolveLinhas({}, SemLimite(), COO, CCF, GNF);
        return;
    }
    QStringList texto;
    for (const auto& [idTipo, valor] : *anotadas) {
        const auto tipo = std::find_if(ListaTipoPagamento.cbegin(), ListaTipoPagamento.cend(),
                                       [idTipo = idTipo](const TTipoPagamentoVO& T) { return T.Id == idTipo; });
        // A type that is no longer in the list is shown by its id.
        texto << (tipo == ListaTipoPagamento.cend() ? QString::number(idTipo) : tipo->Descricao) + u' ' +
                     FormatCurr(QStringLiteral("#,##0.00"), valor);
    }
    // Set whatever the answer: even after a yes, rows that DevolveLinhas could not enter must
    // still be typed exactly as noted.
    FPagamentosDoCupom = *anotadas;
    const bool confirmadas =
        Dialogs::Pergunta(QStringLiteral("O cupom nº %1 foi fechado pela impressora antes de a venda ser gravada, com "
                                         "os pagamentos:\r\n%2\r\n\r\nSão estes os pagamentos impressos no cupom?")
                              .arg(COO)
                              .arg(texto.join(QStringLiteral("\r\n"))));
    DevolveLinhas(confirmadas ? *anotadas : QList<std::pair<int, Currency>>(), SemLimite(), COO, CCF, GNF);
}

// Restricts typed lines to the payments already printed. While FPagamentosDoCupom is empty every
// line passes; otherwise type and amount must both equal a row not yet entered.
bool TFEfetuaPagamento::PagamentoDoCupomFechado(const TTipoPagamentoVO& Tipo, Currency Valor)
{
    if (!FPagamentosDoCupom)
        return true;
    // The printed rows not yet among the screen's lines.
    QList<std::pair<int, Currency>> restantes = *FPagamentosDoCupom;
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    // The cursor of the shared table is restored after the loop.
    const int atual = t.Linha();
    for (t.First(); !t.Eof(); t.Next()) {
        const std::pair<int, Currency> linha{t.Valor(QStringLiteral("ID_ECF_TIPO_PAGAMENTO")).toInt(),
                                             Currency::FromString(t.Valor(QStringLiteral("VALOR")).toString())};
        // Each screen line uses up a single printed row. With two printed rows of 20,00 of the
        // same type and one on screen, the second is still accepted and a third is not.
        restantes.removeOne(linha);
    }
    t.Posiciona(atual);
    if (restantes.contains(std::pair<int, Currency>{Tipo.Id, Valor}))
        return true;
    QStringList texto;
    for (const auto& [idTipo, valor] : restantes)
        for (const TTipoPagamentoVO& tipo : ListaTipoPagamento)
            if (tipo.Id == idTipo)
                texto << tipo.Descricao + u' ' + FormatCurr(QStringLiteral("#,##0.00"), valor);
    // Names the rows still missing, so the operator can see which type and amount will be taken.
    Dialogs::Informacao(QStringLiteral("O cupom já foi fechado pela impressora: informe os pagamentos impressos nele "
                                       "(%1).")
                            .arg(texto.join(QStringLiteral(", "))));
    EscondeConfirmacao();
    FocaTipoPagamento();
    return false;
}

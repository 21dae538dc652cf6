#pragma once

#include <optional>

#include "Currency.h"
#include "ParcelaController.h"
#include "TipoPagamentoVO.h"
#include "TotalTipoPagamentoVO.h"
#include "ZIVoTEFD.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QWidget;

// The payment screen ("Efetua Pagamento para Encerrar Venda"): the operator splits the
// sale in progress (gVendaCabecalho) among payment types, one line after another;
// once the balance is paid the TEF component finishes the coupon through this
// screen's printer events, the payments are stored, the sale is finished on the sale
// screen and the screen closes. It owns the one TEF component of the payment.
//
// Money is cut (never rounded) to gDecimaisValor decimals. The screen reports back
// only through shared state: gVendaCabecalho, gEstadoTerminal, gVendaComProblemas,
// FDataModule->cdsTotalVEnda, gNotaManual and the printer's footer fields.
class TFEfetuaPagamento : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the sale payment table emptied, the manual-invoice date and time, the
    // panels by profile and branch, Timer1 armed for an automatic coupon.
    explicit TFEfetuaPagamento(QWidget* Parent = nullptr);
    ~TFEfetuaPagamento() override;

    // ---- controls
    QComboBox* ComboTipoPagamento;
    QLineEdit* EditValorPago;
    QTableView* GridValores;
    QLabel *labelTotalVenda, *labelDesconto, *labelAcrescimo, *labelTotalReceber, *labelTotalRecebido,
        *labelAindaFalta, *labelTroco;
    QWidget* panelConfirmaValores;
    QLabel* LabelConfirmaValores;
    QPushButton *botaoSim, *botaoNao;
    QLineEdit* edtCodVend;
    QComboBox* cboOperador;
    QPlainTextEdit* Memo1;
    QWidget* panelNotaManual;
    QLineEdit *Edit2, *edtDemissao, *EditHemissao;
    QLineEdit *EditPlaca, *EditKTM, *EditVeiculo, *EditMotorista, *EditMotoCPF, *editIE;
    QWidget* panelPessoas;
    QLineEdit* editpessoas;
    QPushButton *Button1, *Button2;
    QTimer* Timer1;
    TZIVoTEFD* ZIVoTEFD;

    // ---- totals
    Currency TotalVenda, TotalDesconto, TotalAcrescimo, TotalReceber, TotalRecebido, SaldoRestante, TotalTroco;

    // ---- flags and counters
    bool CartaoUtilizado = false;
    int QuantidadeCartoes = 0;
    bool PagamentoAceito = false;
    bool PodeFechar = true;
    bool VendaConcluida = false;
    bool CupomCancelado = false;
    bool CupomCanceladoPeloTEF = false;
    int IndiceResposta = -1;
    // The screen only serves the start-up's settling of the card transactions a stopped
    // run left pending: a coupon open on the printer belongs to the sale that the
    // start-up resumes, so undoing a card leaves it open (see ZIVoTEFDAntesCancelarTransacao).
    bool NaPartida = false;
    // At the start-up: the last sale is stored finished with a card payment, so its
    // coupon was closed before it was stored. Cards left pending are then that sale's,
    // confirmed after the fact, whatever the printer shows now.
    bool ConfirmaNaPartida = false;
    // At the start-up: the printer refused to cancel the open sale's closed coupon, so its
    // cards are kept (confirmed) for the resumed sale instead of undone.
    bool FCupomMantido = false;

    int IdVenda = 0, IDVENDAC = 0;
    // The finished coupon's COO and CCF, kept for the drawer banner.
    int COOVenda = 0, CCFVenda = 0;
    QString TEFF = QStringLiteral("N");
    int IDT = 0;
    int PIDTEF = 0;
    QString PAGAMEN;
    QString MSGDOACAO;

    // The payment types in the order of the type box; one payment per accepted line.
    QList<TTipoPagamentoVO> ListaTipoPagamento;
    QList<TTotalTipoPagamentoVO> ListaTotalTipoPagamento;
    // The accepted lines: DESCRICAO, VALOR, ID, TEF, NSU, REDE, DATA_HORA_TRANSACAO,
    // INDICE_TRANSACAO, INDICE_LISTA, FINALIZACAO.
    QStandardItemModel* CDSValores;
    enum {
        cvDESCRICAO, cvVALOR, cvID, cvTEF, cvNSU, cvREDE, cvDATA_HORA_TRANSACAO, cvINDICE_TRANSACAO, cvINDICE_LISTA,
        cvFINALIZACAO, cvColunas
    };

    // ---- the screen's life
    void FormShow();
    void FormActivate();
    void TelaPadrao();
    void AtualizaLabelsValores();
    void VerificaSaldoRestante();
    // ---- payment lines
    void ComboTipoPagamentoExit();
    void controlaForma();
    void EditValorPagoExit();
    void botaoSimClick();
    void botaoNaoClick();
    // Del removes the current line, Enter returns to the type box.
    void GridValoresKeyDown(int Key);
    // F1, F2, F5, F7 and Esc; true when the key was taken.
    bool FormKeyDown(int Key);
    void FechamentoRapido();
    void Edit2Exit();
    void edtCodVendExit();
    void Timer1Timer();
    void botaoConfirmaClick();
    void CancelaOperacao();

    // ---- finishing
    void FinalizaVenda();
    void FechaVendaComProblemas();
    void OrdenaLista();
    bool FormCloseQuery();
    void FormClose();
    // Undoes the pending card transactions of the TEF component.
    void CancelarTransacoesPendentes();

    // ---- the TEF component's events
    void ZIVoTEFDComandaECF(TZIVoTEFDOperacaoECF Operacao, TZIVoTEFDResp* Resp, int& RetornoECF);
    void ZIVoTEFDComandaECFSubtotaliza(double DescAcre, int& RetornoECF);
    void ZIVoTEFDComandaECFPagamento(const QString& IndiceECF, double Valor, int& RetornoECF);
    void ZIVoTEFDComandaECFAbreVinculado(const QString& COO, const QString& IndiceECF, double Valor, int& RetornoECF);
    void ZIVoTEFDComandaECFImprimeVia(TZIVoTEFDTipoRelatorio TipoRelatorio, int Via, const QStringList& ImagemComprovante,
                                      int& RetornoECF);
    void ZIVoTEFDInfoECF(TZIVoTEFDInfoECF Operacao, QString& RetornoECF);
    void ZIVoTEFDExibeMsg(TZIVoTEFDOperacaoMensagem Operacao, const QString& Mensagem, int& AModalResult);
    void ZIVoTEFDAguardaResp(const QString& Arquivo, int SegundosTimeOut, bool& Interromper);
    void ZIVoTEFDBloqueiaMouseTeclado(bool Bloqueia, bool& Tratado);
    void ZIVoTEFDRestauraFocoAplicacao(bool& Tratado);
    void ZIVoTEFDAntesCancelarTransacao(TZIVoTEFDResp* RespostaPendente);
    // The TicketCar manager's data of the sale: the printer's counters and the item paid.
    void ZIVoTEFDObtemDadosVendaTicketCar(int& NumGNF, int& NumCOO, int& NumCNF, int& CodProduto, int& IndProdServ,
                                          int& IndISS, int& PosTotalizador, QString& CodTCS, QString& DescricaoProduto,
                                          double& QuantProduto, double& VlrDesconto, double& VlrUnitario);
    // The observation of the coupon by business branch, with the footer fields set.
    QString ObservacaoCupom();

    // At the start-up, the resumed sale whose coupon the printer closed before the sale
    // was stored: stored paid from the printer's payments (or the noted ones the operator
    // confirms), as this screen stores it, without being shown, without the drawer or the
    // banner with the change (given before the stop); the cashier told
    // (DiarioImpressora::AnotaAviso).
    // True when stored; false when its payments must be entered on the screen (F7),
    // nothing stored.
    bool GravaCupomFechadoNaPartida();

    // Closing goes through FormCloseQuery; a refused close keeps the screen.
    void done(int Resultado) override;
    // The screen was closed (FormClose ran).
    bool Fechada() const { return FFechada; }

    // Settings of Conexao.ini [TEF]: RazaoSocialSH, the software house's company name of
    // the TEF identification ("QUELLVAR SISTEMAS LTDA"); VersaoIBPT, the six-character
    // version tag of the tax-estimate table printed in the footer ("25B001").
    static QString RazaoSocialSoftwareHouse();
    static QString VersaoTabelaImpostos();

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    void CriaControles();
    void ConfiguraTEF();
    // The program's built-in identification for the payment managers.
    void IdentificacaoPadrao();
    // The line's amount as typed ("." removed, decimal comma), cut to the money decimals.
    Currency ValorDigitado() const;
    void MostraValorRestante();
    void EscondeConfirmacao();
    void FocaTipoPagamento();
    // The amount the application's own payments (not cards) still bring to the printer.
    Currency PagamentosAplicacao() const;
    // What the printer was paid before this screen opened and no line of it has yet
    // claimed: the coupon is answered to the TEF component as if not paid by it.
    Currency PagoAoAbrirLivre() const;
    // A card payment of Valor that the resumed coupon already holds: what the printer was
    // paid before this screen covers the application's own lines first (they reach the
    // printer before the cards), then the cards in the order they are registered.
    bool CartaoJaNaImpressora(Currency Valor) const;
    // The card transaction of a line (its document: the coupon's number); true when
    // approved, with the transaction's data in Pagamento.
    bool TransacaoCartao(const TTipoPagamentoVO& Tipo, Currency Valor, const QString& Documento,
                         TTotalTipoPagamentoVO& Pagamento);
    // An accepted line into the value list, the payments and the sale payment table.
    void RegistraLinha(const TTipoPagamentoVO& Tipo, Currency Valor, int COO, int CCF, int GNF,
                       TTotalTipoPagamentoVO& Pagamento);
    // On MySQL the protected-table counts of the payments and coupons.
    void AtualizaVerificacao();
    // After the finish raised: the sale counts as finished only with the printer free;
    // otherwise the pending cards are undone and an open coupon is cancelled.
    void FinalizaComExcecao();
    // The finish ended with the coupon not closed on the printer: said, with what the
    // printer shows; nothing is stored and the screen stays.
    void CupomNaoFechado();
    // The printer free after a state it could not tell: true when it shows the sale's
    // coupon closed, or, when it cannot tell and names no cancellation, the operator says
    // the printed coupon was closed with its payments.
    bool CupomFechadoOuPerguntado();
    // GravaCupomFechadoNaPartida: the screen is not shown; the sale was stored paid by it.
    bool FSemTela = false;
    bool FPagaNaPartida = false;
    // The resumed sale's coupon was closed on the printer before the stop: finished with
    // no drawer and no banner with the change (given before the stop).
    bool FCupomFechadoAntes = false;
    // The finished sale's header from the screen's totals ("F"), stored with its
    // payments (GravaVendaConcluida).
    bool GravaVendaFinalizada();
    // Stores the finished sale (payments and header) after its coupon closed; a failure
    // is shown and offered again. False when the operator gave up: nothing was stored.
    bool GravaVendaConcluida();
    bool FAtivada = false;
    bool FFechada = false;
    // The coupon closed and the sale stored with its cards, until their vouchers print.
    bool FVendaGravada = false;
    bool FPagamentosImpressos = false;
    // What the printer had been paid when this screen first registered its own payments.
    std::optional<Currency> FPagoAntesDosPagamentos;
    // What the printer had been paid for the open coupon before this screen opened (a
    // resumed sale); counted as registered by this screen's rows.
    Currency FPagoAoAbrir;
    // Of it, the part the cards of this screen found already on the printer.
    Currency FCartoesJaNaImpressora;
    // The rows this screen sends to the printer are noted on disk (synced) before they
    // go out: the sale, its coupon and each row's payment type and amount in the order
    // the printer takes them. After a stop in the middle, the next screen of that coupon
    // gives back as lines the rows the printer's total paid covers
    // (RetomaPagamentosNaImpressora): the remaining amount and the change count them, the
    // printer does not take them again and the sale stores them once. A note the disk
    // refuses is said and raised: no row goes to the printer.
    void AnotaPagamentos();
    void RetomaPagamentosNaImpressora();
    static void EsquecePagamentosAnotados();
    // The lines Linhas (payment type, amount) given back as registered on the printer
    // (counted while their sum stays within Limite); the sale finishes when they cover it.
    void DevolveLinhas(const QList<std::pair<int, Currency>>& Linhas, Currency Limite, int COO, int CCF, int GNF);
    // A resumed sale whose coupon the printer closed before the sale was stored: its
    // payments are those the printer printed, read from it where the model keeps them
    // (the sale then finishes with them); otherwise the rows noted before they went out
    // are shown to the operator to be checked on the printed coupon, and only those same
    // amounts are taken (PagamentoDoCupomFechado).
    void RetomaCupomFechado(int COO, int CCF, int GNF);
    // The cards of coupon COO that the start-up confirmed instead of undoing (the printer
    // kept the coupon; their backups kept, marked confirmed) registered as lines with
    // their NSU, network and time: their payment indexes and amounts. The backups are
    // removed once the sale is stored (FCartoesMantidos).
    QList<std::pair<int, Currency>> DevolveCartoesMantidos(int COO, int CCF, int GNF);
    QStringList FCartoesMantidos;
    // False (the refusal shown) when the coupon was closed with other payments than a
    // line of Tipo and Valor.
    bool PagamentoDoCupomFechado(const TTipoPagamentoVO& Tipo, Currency Valor);
    std::optional<QList<std::pair<int, Currency>>> FPagamentosDoCupom;
    // The lines given back (their IDT) in the printer's order with their type and amount,
    // and their sum.
    QList<std::pair<int, std::pair<int, Currency>>> FLinhasNaImpressora;
    Currency FRetomado;
    bool FInterromper = false;
    // A card transaction or the finish is running.
    bool FOcupada = false;
    // The instalment or cheque dialog of a payment type: open now (leaving the type box
    // while it shows opens no other); the type box position it was last offered for
    // (once per choice); its data confirmed for the line being recorded (a type that
    // needs them takes no line without).
    bool FDialogoForma = false;
    int FFormaOferecida = -1;
    bool FFormaConfirmada = false;
    // The receivables and cheques the dialog of the line being recorded stored, and those
    // of each recorded line (by the line's ID in the sale payment table): they belong to
    // their line. A refused line, a removed one (Del) and leaving the screen with the sale
    // still to pay delete them; a resumed sale's screen that gets back no line of an
    // earlier one deletes what that one left.
    TContasDaLinha FContasDaForma;
    QHash<int, TContasDaLinha> FContasDasLinhas;
    // Exclui run on the local database in one unit of work: false (logged) when it fails.
    static bool ExcluiContas(const char* Onde, const std::function<void(QSqlDatabase)>& Exclui);
    // Leaving the screen with the sale still open on the sale screen: what its lines
    // stored goes with them.
    void ExcluiContasAoSair();
};

// Creates a payment screen unshown, initialises its TEF component for manager GP
// (gpNenhum: every enabled one, undoing what a previous run left pending) and frees it.
void InicializaGerenciadoresTEF(TZIVoTEFDTipo GP);
// The same, then the administrative function of manager GP.
void AdministraTEF(TZIVoTEFDTipo GP);
// Of the managers Candidatos, those a card payment type (TEF "S") names by its TipoGP,
// in the order given; none when no card payment type is configured.
QList<TZIVoTEFDTipo> GerenciadoresConfigurados(const QList<TZIVoTEFDTipo>& Candidatos);

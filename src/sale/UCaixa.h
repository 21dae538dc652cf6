#pragma once

#include "CargaDaVenda.h"
#include "ConfereReserva.h"
#include "Currency.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QSet>
#include <exception>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class TZIVoBAL;
struct TDavDetalheVO;
struct TMesaAberta;
struct TPreVendaDetalheVO;
struct TVendaCabecalhoVO;
struct TVendaDetalheVO;
class TZIVoInStore;
class TZIVoLCB;

// The sale screen ("Cupom Fiscal", 1024 x 768, frameless). The start-up creates it
// into FCaixa (Globais.h), runs FormCreate and shows it modally; the whole working
// day runs inside, and leaving it ends the program.
//
// Terminal states (gEstadoTerminal): 0 free, 1 sale open, 2 loading a sale, 3
// query-only (until restart), 4 quitting. Numbers typed into the numeric fields are
// read from their text with every "." removed and the decimal comma; an empty text
// counts as 0.
// The contrast of two colours (ratio of their relative luminances, WCAG): 1 for one
// colour, 21 for black on white. The sale screen applies no configured text colour
// below kContrasteMinimo on the text's background.
double RazaoDeContraste(const QColor& A, const QColor& B);
constexpr double kContrasteMinimo = 4.5;

class TFCaixa : public QDialog {
    Q_OBJECT
public:
    // Builds the controls, loads the terminal configuration into gConfiguracao with
    // the decimals of the fixed-decimal texts, and sets gCNPJEmpresa from the company
    // FDataModule->EmpresaID (empty when it cannot be read). Raises Exception
    // "Ocorreu um erro ao tentar ler as configurações: " and the database's message when
    // the configuration (with its printer row) cannot be read.
    explicit TFCaixa(QWidget* Parent = nullptr);
    ~TFCaixa() override;

    // ---- controls
    QLabel* panelTitulo;           // "QuellvarPDV - Versão 3.1"
    QLabel* Label1;                // today's date
    QLabel* imagePrincipal;        // background picture
    QLabel* imagePanelMenuPrincipal;
    QLabel* imagePanelMenuOperacoes;
    QLabel* imagePanelSubMenu;
    QLineEdit* editCodigo;         // at most 30 characters
    QLineEdit* editQuantidade;     // ",0.000"
    QLineEdit* editUnitario;
    QLineEdit* editTotalItem;
    QLineEdit* editSubTotal;
    QLabel* labelDescricaoProduto;
    QLabel* imageProduto;
    QListWidget* Bobina;           // the on-screen tape, fixed pitch
    QLabel* edtNVenda;             // "VENDA nº " + sale id
    QLabel* edtCOO;                // "CUPOM nº " + COO
    QLabel* labelTotalGeral;
    QLabel* LabelDescontoAcrescimo;
    QLabel* LabelF6;
    QLabel* Label3;
    QLabel* Image1;                // the branch's shortcut picture
    QLabel* ImageChamaAbastecimentos;
    QLabel* ImageChamaRestaurante;
    QPushButton* btReducao;        // visible with gModoFacil "SIM"
    QPushButton* btNFCE;           // visible for the profiles "W", "Z", "S"
    // Hidden controls through which other screens hand work to the sale screen.
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QPushButton* btInserirItens;   // click: the batch entry of temporaria
    // "Atualizações": progress of the self-update downloads; hidden at first.
    QLabel* Label6;
    // The status line ("CAIXA ABERTO", "Venda em andamento..." ...).
    QLabel* labelMensagens;
    // The integration thread's status ("Online com Servidor...", " - " and an error);
    // a click shows the whole text (lblMsgClick).
    QLabel* lblMsg;
    // The import-log indicator (hidden until a rejected load line is logged).
    QLabel* GifAnimadoLogErro;

    QTimer* Timer1;                // product picture rotation (5 s)
    QTimer* Timer2;                // the one-shot start-up checks (1 ms)
    QTimer* Timer3;                // external sale file and restaurant tabs (6 s)
    QTimer* Timer4;                // automatic Redução Z and automatic coupon file (3 s)
    // The update timer (1 s), off at first: counts gTempoAtualizacao down (Timer5Timer).
    QTimer* Timer5;
    QTimer* TimerHORA;             // the clock in Label1 (1 s), always on
    // Back-office poll (8 s, or the configuration's TimerIntegracao seconds).
    QTimer* TimeIntegracao;
    QTimer* TmrIntegrador;         // integration countdown (1 s)

    // The checkout scale, the serial barcode reader and the in-store label decoder.
    TZIVoBAL* ZIVoBAL1;
    TZIVoLCB* ZIVoLCB1;
    TZIVoInStore* ZIVoInStore1;

    // ---- fields other screens set
    int TELALOGIN = 0;             // 1 while a login screen is up
    int FUCAO_ESPECIAL = 0;
    QString EMITEAUTO;             // "SIM" while the batch entry feeds items
    QString BARREST;               // "SIM" while a restaurant tab is closed into the sale
    QString ID_COMANDA, TIPOCOMANDA, IDEMPRESACOM, FECHAAUTO, Pathlocal, PathCarga, PathSemaforo, INICIAMOV;

    // The back-office pre-sale id of restaurant table Comanda (the first
    // PRE_VENDA_CABECALHO row of that MESA on ConexaoBalcao), as text; "0" when it has none.
    static QString ObtemNumDAV(int Comanda);

    // ---- the operations menu (CaixaMenuOperacoes.cpp)
    QWidget* panelMenuOperacoes;        // "Menu Operações", hidden at first
    QListWidget* listaMenuOperacoes;
    // F3: refused in states 3 and 1; otherwise (no menu open) the eight entries, Timer3
    // stopped, gMenuAberto, the panel shown with entry 0 selected, the sale controls off.
    void AcionaMenuOperacoes();
    // Esc closes the menu, Up and Down move, Enter runs the selected entry.
    void listaMenuOperacoesKeyDown(int Key);
    void listaMenuOperacoesDblClick() {}
    // The panel hidden, gMensagemStatus shown, gMenuAberto cleared, the sale controls on.
    void FechaMenuOperacoes();
    // Entry 6: the cash conference of the open movement (detailed with the products or
    // summary) as a management report; gMovimento := the movement totalled afresh.
    void EmiteConferencia();
    // Ctrl+M: restaurant tabs typed in TFImportaNumero ("Ler Multiplas Comandas")
    // loaded into a new sale through CheckBox1; refused with a sale open or without
    // the back office.
    void CarregaComandas();

    // ---- loading pre-sales and DAVs (CaixaCarga.cpp)
    // The pre-sales of Numero ("|"-joined ids) as a new sale, item by item, the items
    // the document cancelled sold and cancelled at once. Mesas: the restaurant tables
    // (Ctrl+M) whose pre-sales Numero names; the order lines each pre-sale sells (the
    // table's open lines ordered no later than its pre-sale) are noted with the sale, which
    // closes them and none ordered since.
    void CarregaPreVenda(const QString& Numero, const QStringList& Mesas = QStringList());
    // The DAV of header row Id (DAV_CABECALHO.ID) as a new sale (state 2 until the last
    // item); the DAV is stored with the sale, by its row, before its items.
    void CarregaDAV(int Id);
    // The items of a DAV from Primeiro on sold into the open sale.
    void VendeItensDoDAV(const QList<TDavDetalheVO>& Itens, qsizetype Primeiro);
    // A resumed sale whose DAV load a stop interrupted: the DAV's items not yet in the
    // sale (its items follow the DAV's one for one, cancelled ones included) are sold.
    void CompletaDAVInterrompido();
    // The compounded-formula DAV of header row Id as one item of the sale (a new one
    // unless one is open).
    void CarregaDAVMANI(int Id);
    // The items of pre-sales from Primeiro on sold into the open sale; false when a
    // product is missing (the warning shown, the load stopped).
    bool VendeItensDaPreVenda(const QList<TPreVendaDetalheVO>& Itens, qsizetype Primeiro);

    // ---- the documents of the open sale held against the back office before it is
    // charged (CaixaDocumentos.cpp, ConfereReserva.h)
    // The pre-sales and DAVs the open sale carries (TVendaController::DocumentosCarregados)
    // that this till no longer holds: freed by a manager, then held or sold by another
    // till, merged, cancelled or gone. None when it holds them all, takes again those held
    // by no till, or cannot read the back office (logged: the claims its load took stand).
    QList<ConfereReserva::TPerdido> DocumentosPerdidos();
    // Before the open sale is charged (F7, its resumption at the start): true when it may
    // be; otherwise the sale was cancelled for its lost documents (CancelaVendaSemDocumentos)
    // and false. A sale whose coupon the printer closed before a stop is never cancelled:
    // the cashier is only told that it charged a document another till sold too.
    bool ConfereDocumentosDaVenda();
    // The open sale cancelled because of Perdidos: the cashier told which documents, who
    // holds or sold them and for how much, then the coupon cancelled on the printer and the
    // sale in the database, its other documents given back, the idle layout. A printer
    // that does not cancel raises, the sale left open.
    void CancelaVendaSemDocumentos(const QList<ConfereReserva::TPerdido>& Perdidos);
    // At the start, the open sale (gListaVendaDetalhe, its live items) whose coupon the
    // printer no longer holds (cancelled it): when it carries documents this till no longer
    // holds, cancelled in the database without printing it again, the cashier told; true
    // then.
    bool CancelaRetomadaSemDocumentos();
    // What the payment screen found lost just before the coupon's close, which it then did
    // not charge (it left as Esc leaves it): F7 cancels the sale once that screen is gone.
    QList<ConfereReserva::TPerdido> FPerdidosNoPagamento;

    // ---- the document the open sale is loaded from (CaixaCarga.cpp, CargaDaVenda.h)
    // Set by the loaders (a restaurant account, pre-sales, the external sale file) before
    // the sale opens; IniciaVenda notes it with the new sale before the first item.
    std::optional<CargaDaVenda::TCarga> FCarga;
    // The resumed sale (its Id) whose coupon the printer had closed before the sale was
    // stored: the payment screen takes the coupon's printed payments (0: none).
    int CupomFechadoNaRetomada = 0;
    // At start-up, after the open sale was resumed, the journal stores it paid from the
    // printer (DiarioImpressora::AcertaCupomFechado).
    // The cashier's messages of it: stored paid (Pagamentos as the payment screen gives
    // them), and left to F7.
    static QString MensagemCupomPagoNaRetomada(int COO, const QString& Pagamentos);
    static QString MensagemCupomFechadoSemPagamentos(int COO);
    // The load's note: tried before the coupon opens (a note an earlier sale left is
    // settled first, ConcluiCargaAnterior), written once the sale's header is stored,
    // after what it names is stored with the sale (GravaDocumentosCarregados). A disk that
    // refuses it, or an earlier note that cannot be settled, stops the load with a message
    // (the coupon opened for it cancelled with its sale, an external sale file given back)
    // and aborts.
    void AnotaCargaDaVenda();
    // A resumed sale whose load a stop interrupted: the document's items not yet in the
    // sale are sold, those the document cancelled are cancelled, and what the load set
    // for the closing (the account's payments, the external file's customer and
    // payments, the hand-over lists) is set again. A note naming a pre-sale or an account
    // the sale does not carry is forgotten (logged), nothing sold from it.
    void CompletaCargaInterrompida();
    // At start-up, after the open sale was resumed: a note whose sale is over is
    // forgotten (its external file removed; its account closed first, the note kept when
    // that fails); an external file taken by no sale is given back as vitem.txt.
    void AcertaCargaDaVenda();
    // In the transaction that stores sale Venda over, the restaurant account it was
    // loaded from (FCarga) ends with its coupon (TComandaController::FechaComCupom): paid
    // ("F", "P"), closed with the coupon's COO; cancelled ("C"), released with the
    // printer's current COO. Raises what the database raises.
    void FechaCargaDaVenda(const TVendaCabecalhoVO& Venda);
    // The account of a note whose sale is over and which is still open: its sale paid,
    // closed with its coupon; cancelled with some of the account's items on it (a stop
    // before F9 ended the account), released; an account the sale does not carry
    // (TVendaController::DocumentosCarregados) is left as it is (logged). Raises on a
    // database failure.
    void ConcluiComandaDaNota(const CargaDaVenda::TCarga& Nota);
    // Note Nota of an account whose sale is over settled (ConcluiComandaDaNota) and then
    // forgotten; a close that fails keeps the note (logged), and the answer is the
    // refusal a new load then shows (empty when settled).
    QString ConcluiNotaDaComanda(const CargaDaVenda::TCarga& Nota);
    // The account's note an earlier sale left (at the start, after a sale whose close of
    // the account failed), settled by ConcluiNotaDaComanda before a new note takes its
    // place: the refusal of the new load while it cannot be; empty when there is none
    // (or it is the open sale's). Raises when the note cannot be read.
    QString ConcluiCargaAnterior();
    // Whether the account of Carga is there and not "FECHADA".
    static bool ComandaAberta(const CargaDaVenda::TCarga& Carga);
    // The fiscal printer's serial number (the configured printer's row when it does not
    // answer) and its current COO (Padrao when it does not answer).
    static QString SerieDaImpressora();
    static QString CupomAtual(int Padrao);
    // Account Comanda of kind Tipo and company Empresa handed to the sale (the tab check,
    // the timer's pick-up): the screen's fields set and the load noted as the sale's
    // (FCarga; with a sale open, written with it at once, after the items it holds), so
    // that the sale ends the account whatever happens. Pagamentos: the account's payments
    // go with it. False, with the refusal shown, when the open sale carries a document
    // already, an earlier note cannot be settled (ConcluiCargaAnterior) or the note
    // cannot be written.
    bool CarregaComanda(const QString& Tipo, const QString& Empresa, const QString& Comanda, bool Pagamentos);
    // The account handed to the open sale was refused before any of its items was sold:
    // its note goes, and the sale ends without it.
    void LargaComandaNaoVendida();
    // The sale is over (stored or cancelled): the note and the external file go.
    void EsqueceCargaDaVenda();
    // Item Item (printer number N) of the open sale cancelled on the printer under the
    // pending-operation note, then in the database, the note forgotten (F8 and the items a
    // loaded document marks cancelled).
    void CancelaItemVendido(TVendaDetalheVO& Item, int N);
    // A loaded document's item i of the open sale's items (its order) marked cancelled
    // by the document but live in the sale: cancelled, with its tape lines and sums.
    void CancelaItensDaCarga(const QList<bool>& Cancelados);
    // A loaded document refused before its coupon opened: the reason on screen and in the
    // log (the document stays pending for the back office).
    void RecusaCarga(const QString& Mensagem);
    // Whether a sale is open (selling or loading, its header stored and not over).
    static bool VendaEmCurso();
    // The last document handed over was refused: the closing its sender asks next
    // (CheckBox2) finds no sale and says nothing.
    bool FCargaRecusada = false;
    // Hidden triggers other screens check: CheckBox1 loads gListaPreVendas, then the
    // pre-sales of the tables of gListaComandas; CheckBox2 starts the closing of the
    // sale; CheckBox3 clears the restaurant's "MESA" marker.
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();

    // ---- start-up (UCaixa.cpp, CaixaInicio.cpp)
    // The creation steps: test mode, signer keys, movement, configuration, company,
    // profile, branch pictures, layout, tax rates from the printer; arms Timer2 and
    // frees the splash screen.
    void FormCreate();
    void FormShow();
    // Activation (update part; run once): when FDataModule->VerificaAtualizacao() asks
    // "Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?" and on Yes installs
    // the package (a failure shows on Label6); else starts Timer5 with 00:00:05.
    void FormActivate();
    // Tick of Timer5: one second less; at 00:00:00 an update thread starts.
    void Timer5Timer();
    // Tick of TmrIntegrador: one second less; at 00:00:00 the timer goes off and an
    // integration run starts.
    void TmrIntegradorTimer();
    void lblMsgClick();
    void PegaConfiguracao();
    // After the settings screen: the configuration read again and applied at once (the
    // resolution's layout when it changed, the decimals, the scale connected again when
    // its settings changed). A changed connection of the fiscal printer (port, speed,
    // time-out, interval) waits for the next start: "A alteração de Porta ECF vale a
    // partir do próximo início do sistema." (the settings changed named).
    void AplicaConfiguracao();
    void ConfiguraConstantes();
    void ConfiguraZIVo();
    void Timer2Timer();
    void VerificaEstadoImpressora();
    bool VerificaVendaAberta();
    void CancelaItensNaoGravados();
    // The application's exception handler: silent aborts stay silent; with a card
    // payment approved in the sale being paid the sale is undone; any other exception
    // is shown ("Erro do Sistema") and logged.
    void TrataExcecao(std::exception_ptr E);
    // The idle layout; it leaves the keyboard on the code field (FocaEntrada).
    void TelaPadrao(int Tipo);
    // The code field takes the keyboard whenever the screen takes items (the field
    // enabled, no menu open): after a sale, a dialog or a banner, so the codes a scanner
    // sends next are typed into it.
    void FocaEntrada();
    void HabilitaControlesVenda();
    void DesabilitaControlesVenda();
    void ConectaComBalanca();
    void ConectaComLeitorSerial();
    // At start, in a restaurant: each kitchen or receipt printer the back office
    // registered for this computer (TBTODOCAIXA) whose port no load record could name is
    // said (and refused when it prints).
    void ConfereImpressorasEscPos();
    void ZIVoBAL1LePeso(const QByteArray& Resposta, double Peso);
    // A reading at or below this is no weight (a scale's status code or next to nothing).
    static constexpr double kPesoMinimo = 0.015;
    // What a reading that is no weight tells the operator: "Sobrepeso !" (-10), "Peso
    // Negativo !" (-2), "Tente Nova Leitura" (-1, unstable), "Coloque o produto sobre a
    // Balança!" (0 and next to nothing), "Balança não conectada ou desligada!" (-9, no
    // answer or a read error).
    static QString MensagemBalanca(double Peso);
    // A code of the serial reader with the code field holding the keyboard: put in it
    // and sold (Enter); one read while the screen works waits behind the keys (TOcupado).
    void ZIVoLCB1LeCodigo();
    void AtualizaTotaisTabelas();
    // Shows Texto on the status line and keeps it as gMensagemStatus.
    void MostraStatus(const QString& Texto);
    // The status the till's state calls for: a sale in progress, query-only, the cash
    // movement closed (as after the day's Z), out for a moment, or open.
    QString StatusDoCaixa();
    // gMovimento := the open movement (Id 0 when none); an open one also sets
    // gIdOperador, gIdCaixa and gIdMovimento. False when the read fails: gMovimento
    // stays as it was and the terminal goes query-only (FalhaDeLeitura).
    bool LeMovimentoAberto();
    // A read the start-up or the idle layout needs failed (never taken as "nothing
    // there"): the terminal goes query-only (state 3), the cause is logged, shown once in
    // a message box and kept on the message line lblMsg (a click shows it whole).
    void FalhaDeLeitura(const QString& Causa);
    // The cause of the last such failure; empty while every read went through.
    QString FFalhaLeitura;
    // ---- cash operations (CaixaOperacoes.cpp); the back-office poll waits meanwhile
    // Opens a movement: "Já existe um movimento aberto." when one is; the opening screen
    // TFIniciaMovimento, or with gDesabilitaLogin "SIM" a movement without a screen
    // (shift 1, operator and manager 3, the printer's date and time) into gMovimento
    // and the ids.
    void IniciaMovimento();
    // The closing screen TFEncerraMovimento; "Não existe um movimento aberto." without one.
    void EncerraMovimento();
    // A top-up, a withdrawal or a settlement's cash: the amount asked in TFValorReal, the
    // printer's non-fiscal receipt, the row of the open movement on the printer's date,
    // gMovimento's total and the R06 record ("CN"; "S", the settlement "N"). Refused
    // with "Terminal em Estado Somente Consulta." in state 3 before the dialog. Once the
    // dialog was shown "Suprimento.txt" / "Sangria.txt" goes to the back-office export.
    void Suprimento();
    // At start-up: a top-up or withdrawal the printer closed before the database stored it
    // is stored now (see OperacaoPendente).
    void ConcluiLancamentoPendente();
    void Sangria();
    void Quita();
    // The settlement screen TF_Quitacao over an open movement.
    void Quitacao();
    // "Reenviar Reduções Z Por Data": the SINTEGRA_60M rows of a date range to be sent again.
    void ReenviarRedues1Click();
    // ---- timers and polling (CaixaTimers.cpp); tests call the handlers directly
    // A marketing picture n.jpg (n 1 to 5 at random) in imageProduto while free; a
    // missing picture is skipped.
    void Timer1Timer();
    // While free: the external sale file vitem.txt, then (restaurant) the first local
    // tab marked CUPOM 'S', each sold and handed to the closing of the sale.
    void Timer3Timer();
    // While free with a movement open: the automatic day-end Redução Z in the minute
    // 00:01 of the printer's clock when it requires one, then the automatic coupon
    // file VC01.txt.
    void Timer4Timer();
    void TimerHORATimer();
    // Stops the poll and, with UsaIntegracao 1, runs RecebeCarga.
    void TimeIntegracaoTimer();
    // One poll of the back-office load file: with its semaphore the import (TFCargaPDV
    // job 0); without one an empty semaphore is created for the next poll. A load file
    // whose import failed is left alone until it changes; a semaphore that is a link
    // is refused (TFCargaPDV::FalhaCarga). The poll is always started again.
    void RecebeCarga();
    // Arms the poll again (after a sale, an export, a pause) for what is left of its
    // interval (TimerIntegracao seconds, or 8) since the last poll ended: a poll that fell
    // due while a sale held it runs as soon as the sale ends, so a busy day takes a load
    // between two sales.
    void ReligaCarga();
    // Holds the poll while it lives and arms it again (ReligaCarga) when it goes,
    // whatever happened.
    class TPausaCarga {
    public:
        explicit TPausaCarga(TFCaixa& Caixa);
        ~TPausaCarga();
        TPausaCarga(const TPausaCarga&) = delete;
        TPausaCarga& operator=(const TPausaCarga&) = delete;

    private:
        TFCaixa& FCaixa;
    };
    // The open local tabs as a management report (index of rGerencial "MesaAberta"),
    // recorded in R06 when it was printed. Failures are swallowed.
    void mesaAberta();
    // The same report of the tabs given (the day end lists those open when it began).
    void mesaAberta(const QList<TMesaAberta>& Mesas);
    // The newest R02 row completed after a Redução Z: HORA_EMISSAO the time of the
    // printer's last Z; the pending variant also DATA_MOVIMENTO and VENDA_BRUTA from
    // gRZPendenteDataMovimento and gRZPendenteVendaBruta.
    void ATUALIZAR02();
    void ATUALIZAR02PENDENTE();
    // Fuel station, before a coupon: when the printer's CRZ differs from the highest
    // CRZ of R02 and the day has no sale yet, the pending fuelings are issued and the
    // nozzles start a new period. VerificaR2 also prints the totaliser report.
    void VerificaR2Antescupom();
    void VerificaR2();

    // ---- item entry (CaixaItem.cpp)
    // Key typed in the code field; a swallowed key comes back as QChar().
    void editCodigoKeyPress(QChar& Key);
    void editCodigoKeyDown(int Key);
    void editQuantidadeExit();
    void IniciaVendaDeItens();
    void IniciaVenda();
    void ParametrosIniciaisVenda();
    void ImprimeCabecalhoBobina();
    void DesmembraCodigoDigitado(const QString& CodigoDeBarraOuDescricaoOuIdProduto);
    void ConsultaProduto(const QString& Codigo, int Tipo);
    void LocalizaProduto();
    void IdentificaCliente();
    void IdentificaVendedor();
    void MensagemDeProdutoNaoEncontrado();
    void MensagemDeProdutoNaoEncontrado1();

    // ---- selling (CaixaVendeItem.cpp)
    void CompoeItemParaVenda();
    void CompoeItemParaVendaMANIPULADO();
    void VendeItem();
    void VendeItemMANIPULADO();
    void ImprimeItemBobina();
    // The four tape lines of a cancelled item (gVendaDetalhe).
    void ImprimeItemCanceladoBobina();
    void AtualizaTotais();
    // Adds (Sinal 1) or takes away (Sinal -1) gVendaDetalhe in the running sums:
    // gValorVenda and gTotalItens by its ValorTotal, gImposto and gImpostoEstadual by
    // its Imposto and Imposto_ESTADUAL times its Quantidade.
    void SomaItem(int Sinal);
    void btInserirItensClick();
    // The "NFC-e" button: the NFC-e screen, modally, in FormNFCe while open.
    void btNFCEClick();
    void AtualizaEstoqueZPendente();

    // ---- corrections and closing (CaixaCorrecoes.cpp)
    // F8: cancels one item chosen in TFExcluiProdutoVenda (printer first); any discount
    // or surcharge is dropped and the item's share of the taxes leaves the sums.
    void CancelaItem();
    // F9: state 1 the coupon in progress, state 0 the previous coupon (exported as job 2).
    void CancelaCupom();
    // F10: the operations of TFDescontoAcrescimo; refusals test the accumulated amount.
    void DescontoOuAcrescimo();
    // F7: hands the sale to the payment screen.
    void IniciaEncerramentoVenda();
    // Called by the payment screen once the coupon is closed: the sale concluded in the
    // database (not with Encerra false: the caller stored it already); the sale objects
    // freed and the idle layout even when that raised (EsqueceVenda).
    void ConcluiEncerramentoVenda(bool Encerra = true);
    // The sale is over (stored or cancelled): its load's note, the hand-over lists and the
    // sale's objects forgotten, then the idle layout.
    void EsqueceVenda();
    // The manager or supervisor login of a correction, unless gDesabilitaLoginGS is
    // "SIM": false when cancelled or refused ("Login - dados incorretos."). The caller
    // keeps the operator's rights in a TDireitosOperador around the correction.
    bool AutorizaCorrecao();
    // Releases the restaurant account closed into the cancelled coupon: its S2 row
    // ("CANCELADO", with the printer's serial and current COO), the account closed with
    // every amount 0, its items and payments deleted, the account fields emptied and
    // FECHAAUTO "NAO". False when the S2 row failed on a cancellation a manager
    // authorised (nothing else done then).
    bool LiberaComanda();

    // The number in a numeric field as the operator types it (DecimalDigitado: decimal
    // comma, or a lone keypad point); 0 when empty or no number.
    static double ValorCampo(const QLineEdit* Campo);
    // A quantity as typed (DecimalDigitado) above 0 and up to 9999; with ConfereDecimais
    // also with no more decimals than gDecimaisQuantidade.
    static bool QuantidadeValida(const QString& Texto, bool ConfereDecimais);

    // Runs the back-office export job (TFCargaPDV, Tipo, NomeArquivo Arquivo) when
    // gConfiguracao.UsaIntegracao is 1; a file name (may be empty) that does not exist
    // in "Script" does nothing. The load poll TimeIntegracao waits meanwhile.
    void ExportaParaRetaguarda(const QString& Arquivo, int Tipo);

    // ---- keys (CaixaTeclas.cpp)
    // While the screen sells an item, acts on a key, runs its start-up checks or a timer's
    // work, imports or exports for the back office (a TOcupado alive), the keys typed for
    // it wait, and so do those typed in a window it
    // hands its keys (RepassaTeclas: the load and export window that closes by itself). Once it
    // is free, and no dialog of the program stands over it, they go in the order typed
    // to the control that holds the keyboard: a scanner's codes sent back to back are
    // each sold once and in order, none lost in a field cleared after the item before.
    class TOcupado {
    public:
        explicit TOcupado(TFCaixa& Caixa);
        ~TOcupado();
        TOcupado(const TOcupado&) = delete;
        TOcupado& operator=(const TOcupado&) = delete;

    private:
        TFCaixa& FCaixa;
    };
    // The keys typed in Janela are the sale screen's.
    static void RepassaTeclas(QWidget& Janela);
    // Whether the keys typed in Janela are the sale screen's.
    static bool TeclasRepassadas(const QWidget& Janela);
    // Runs Janela (a window of RepassaTeclas that closes by itself) until it closes, as
    // exec() would, but beside the sale screen: it neither takes the keyboard nor blocks
    // the screen, so the keys typed meanwhile keep reaching the screen's own window and
    // wait there (the screen busy meanwhile), none dropped as the keyboard would pass from
    // one window to the other and back; the screen takes no mouse click meanwhile. A
    // screen over the sale screen (the drawer banner, the payment screen) keeps the
    // keyboard and its keys meanwhile. Its result as exec() gives it.
    int ExecutaAoLado(QDialog& Janela);
    bool JanelaAoLado() const { return FAoLado > 0; }
    // Every key press and release the program receives passes here first: true when the
    // key was kept to wait.
    bool GuardaTecla(QObject* Objeto, QKeyEvent* Evento);
    qsizetype TeclasEmEspera() const { return qsizetype(FTeclas.size()); }
    // Enter, or the CR or LF a scanner may end a code with.
    static bool FimDeCodigo(const QKeyEvent& Tecla);
    // The key map. While gOperadorLogado is false only F1, F5, F6, F12 and Ctrl+G act.
    // Ctrl+C without a sale open shows "Não existe venda em andamento.".
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // F8, F9, F10 and their pictures: the correction behind the rights check of its
    // right (empty becomes "SIM"); an action a manager or supervisor authorised leaves
    // the operator's own rights in place afterwards.
    void panelF8Click();
    void panelF9Click();
    void panelF10Click();
    // The rights check: true to go on. Not "SIM": the warning, the manager/supervisor
    // login and the authoriser's right (the caller keeps the operator's rights).
    bool VerificaDireito(QString& Direito);
    // The fiscal menu (F4 in any window): refused with a sale open; gMenuAberto as before after.
    void AcionaMenuFiscal();
    // Ctrl+B: a weight asked of the scale for the next code.
    void LePesoDoTeclado();
    // The table map (F11 after FUNCAOESPECIAL): brought back when open, else shown modally.
    void AbreMapaMesas();
    // The branch's screen: fuel station (message with a fueling in the sale),
    // restaurant tab check, pharmacy compounded-formula DAV.
    void FUNCAOESPECIAL();
    // F11 and its picture: the branch's screen (FUNCAOESPECIAL), then the table map.
    void TeclaF11();
    // The F11 picture's caption names what F11 opens for the shop's kind (the table
    // control, the fuelings, the compounded formulas, or the extra action of a retail
    // till; "F11" alone where it opens nothing).
    void AtualizaLegendaF11();
    // F5: the manual invoice screen for the profiles "Y" and "Z" when the day allows it
    // (state 3 meanwhile, the previous state after).
    void EntradaDadosNF();
    // The F-key pictures "ImageF1" ... "ImageF12" and "Image13" (minimise): a click runs
    // the key's action without the login gate; hovering shows the key's caption.
    void CriaImagensTeclas();
    void FechaTela();
    void Minimiza();
    // Main menu (F2): refused in states 3 and 1; otherwise (no menu open) "Supervisor",
    // "Gerente", "Saída Temporária", entry 0 selected, gMenuAberto, the sale controls off.
    QWidget* panelMenuPrincipal = nullptr;
    QListWidget* listaMenuPrincipal = nullptr;
    void AcionaMenuPrincipal();
    // Esc closes the main menu; Up and Down echo the entry about to be selected; Enter
    // on "Saída Temporária" leaves the terminal temporarily.
    void listaMenuPrincipalKeyDown(int Key);
    // The entry Up / Down is about to select, on the message line (clamped at the ends).
    void MenuSetaAcima(int Indice, QListWidget* Lista);
    void MenuSetaAbaixo(int Indice, QListWidget* Lista);
    // ---- supervisor and manager menus (CaixaMenus.cpp), one at a time in panelSubMenu
    QWidget* panelSubMenu = nullptr;
    QListWidget* listaSupervisor = nullptr;
    QListWidget* listaGerente = nullptr;
    // "Supervisor" (Gerente false) or "Gerente" of the main menu: after the login of that
    // role (none with gDesabilitaLoginGS "SIM") the list in front, entry 0 selected; the
    // manager's list is refilled at each opening.
    void AbreSubMenu(bool Gerente);
    // Esc back to the main menu; Up and Down echo; Enter runs the selected entry.
    void listaSupervisorKeyDown(int Key);
    void listaGerenteKeyDown(int Key);
    // The menu panels (hidden), the easy mode's "Redução Z" inside the main menu, the
    // connection picture with its popup menu, the clicks of the branch pictures and of
    // the import-log indicator; at creation, before the layout rows apply.
    void CriaMenus();
    // Flat button over btReducao (shown with it, gModoFacil "SIM"): the day-end Z at once.
    QPushButton* SpeedButton2 = nullptr;
    // The connection picture; its context menu is PopupMenu1 ("Apagar Clientes /
    // Produtos", "Configura PDV", "Reenviar Reduções Z Por Data").
    QLabel* Image5 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    void SpeedButton2Click();
    // The import log screen, modally.
    void GifAnimadoLogErroClick();
    // After a manager or supervisor login: every local PRODUTO and CLIENTE row deleted in
    // one transaction; "Login - dados incorretos." otherwise.
    void ApagarClientesProdutos1Click();
    void ConfiguraPDV1Click();
    // The branch pictures: the branch's special function.
    void ImageChamaAbastecimentosClick();
    // The hint of the control under the mouse on the message line; gMensagemStatus when
    // it has none.
    void MostraHint(const QString& Hint);
    // The monthly stock file of the previous month; reached by no key or entry.
    void GerarEstoqueMensal();

    // ---- layout (CaixaLayout.cpp), at creation after the pictures
    // The configured resolution's control rows (matched by object name; a row for
    // "panelMenuOperacoes" changes only its font; font size 0 keeps the font) and the
    // window at 0,0 with the resolution's size (kept when it has none).
    void SetResolucao();
    // Colours, font names and styles of the resolution; a colour text the parser refuses
    // is logged and left out.
    void ConfiguraCores();

    // Esc asks to leave, as closing the window does.
    void reject() override;

protected:
    // The screen's paint while a scanner's keys wait for the item before them or come at
    // its pace: at most one every kPinturaEmRajada ms (and one when the last key waiting
    // is taken).
    bool event(QEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    // Leaving: refused with "Existe uma venda em andamento." in states other than 0
    // and 3; otherwise asks "Tem Certeza Que Deseja Sair do Sistema?" and on Yes
    // deactivates the printer and ends the program.
    void closeEvent(QCloseEvent* Evento) override;

private:
    // vitem.txt: taken (renamed) for the sale, its lines sold one by one; the item lines
    // before Pular are in the sale already (a resumed one). Without Fechamento the
    // closing of the sale is not started.
    void LeVendaExterna(int Pular = 0, bool Fechamento = true);
    // The digest of the external sale file last refused: left where it is, it is not
    // read again until it changes.
    QByteArray FVendaExternaRecusada;
    // The first tab marked CUPOM 'S' as the sale's items and payments.
    void LeComandaCupom();
    // The tabs refused (kind, company, number and their items): left open, they are not
    // taken again until they change.
    QSet<QString> FComandasRecusadas;
    // The items of account FCarga from Primeiro on into the batch table, or its
    // payments into the payment table.
    void ItensDaComanda(qsizetype Primeiro, QList<bool>* Cancelados = nullptr);
    void PagamentosDaComanda();
    // Why an item of Codigo (resolved as typed; digits only) in Quantidade cannot be sold
    // at the product's price (ConfereCarga::Motivo); empty when it can. IdProduto above 0:
    // the item is that product, whatever its code.
    QString MotivoDoCodigo(const QString& Codigo, const QString& Quantidade, int IdProduto = 0);
    // The product id of the batch table's current row (its column idproduto: an item of an
    // ordering program's account, handed over as the product the account names); 0 when
    // the row names its item by code.
    int IdProdutoDaTabela() const;
    // The product the item being sold is, by its id (IniciaVendaDeItens takes it instead of
    // resolving the code field); 0: the code field says.
    int FIdProdutoEntregue = 0;
    // The batch table's rows (temporaria) checked whole: the refusal of the first that
    // cannot be sold (Documento names them), empty when all can.
    QString ConfereItensDaTabela(const QString& Documento);
    // The silent-abort refusal of VendeItem: fields reset, gNumeroItem lowered.
    [[noreturn]] void RecusaItem(const QString& Mensagem, const QString& Complemento = QString());
    // The checks, printer and database steps of a composed item (both kinds).
    void VendeItemComum();
    // An item whose printer command failed may still have been printed (the reply was
    // lost). Once the printer answers again, an item it holds beyond the sale's is
    // cancelled there and listed cancelled, so printer and sale agree; the operator was
    // told the item failed.
    void ConfereItemIncerto();
    std::shared_ptr<TVendaDetalheVO> FItemIncerto;
    // The subtotal discount and surcharge last stored in the open sale's header (sale
    // Id; a sale not yet seen has none stored): AtualizaTotais stores them when they
    // change, so a resumed sale gets them back.
    struct TDescontoGravado {
        int IdVenda = 0;
        Currency Desconto;
        Currency Acrescimo;
    } FDescontoGravado;
    void GuardaDescontoAcrescimo();
    void CarregaImagemProduto(const QString& Arquivo);
    void CriaControles();
    void CorrecaoComDireito(QString& Direito, void (TFCaixa::*Acao)());
    void InstalaTeclaF4();
    bool LoginMenu(int Cargo, const QString& Recusa);
    // "Carrega Pré-Venda" and "Carrega DAV (Orçamento)" of the operations menu (also the
    // special functions 6 and 7).
    void CarregaPreVendaDoMenu();
    void CarregaDAVDoMenu();
    // The drawer after a manager or supervisor login (none with gDesabilitaLoginGS "SIM").
    void AbreGavetaComLogin();
    bool TeclaSubMenu(int Key, QListWidget* Lista);
    // A key of the screen's key map (F1-F12 but F4, Ctrl+M/C/B/G).
    static bool TeclaDoCaixa(const QKeyEvent& Tecla);
    // The keys waiting (TOcupado) and their delivery: Entrega sends Tecla to Alvo past
    // the keys that wait.
    void EntregaTeclas();
    void Entrega(QWidget* Alvo, QKeyEvent& Tecla);
    void AgendaEntrega(int Atraso);
    int FOcupado = 0;
    // Windows shown beside the screen (ExecutaAoLado) meanwhile.
    int FAoLado = 0;
    std::vector<std::unique_ptr<QKeyEvent>> FTeclas;
    // When the last back-office poll ended (the clock's time); the first poll comes one
    // interval after the screen is made.
    QDateTime FUltimaCarga;
    const QKeyEvent* FTeclaEntregue = nullptr;
    bool FEntregando = false;
    bool FEntregaAgendada = false;
    // A paint put off while keys waited (event), and when the screen was last painted.
    void PintaAdiada();
    bool FPinturaAdiada = false;
    QTimer* FPintura = nullptr;
    qint64 FUltimaPintura = 0;
    qint64 FUltimaTecla = 0;
    bool FAtivada = false;
    // The next code is the product the scale weighed just before.
    bool BalancaLePeso = false;
};

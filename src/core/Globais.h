#pragma once

#include "Currency.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <atomic>
#include <memory>

// The program's shared globals: the data module, the forms that live for the
// whole run and the state every screen reads. Declared here so that no folder
// needs a screen's header to reach them.

class TFDataModule;
class TFSplash;
class TFConfigConexao;
class TFCaixa;
class TFrmConfigPDV;
class TFrmAdicionaItem;
class TFrmMesas;
class TFrmConsMesa;
class TFrmGarcon;
class TFrmOperador;
class TFrmAdiantamento;
class TFrmTouch;
class TFNotaFiscal;
class TFrmMovimento;
class TFrmRetiradas;
class TF_Quitacao;
class TFormNFCe;
class TFEfetuaPagamento;
class TFIdentificaCliente;
class TFMenuFiscal;
class TFIniciaMovimento;
class TFRegPafEcf;
class TFFichaTecnica;
struct TConfiguracaoVO;
struct TVendaCabecalhoVO;
struct TMovimentoVO;
struct TClienteVO;
struct TVendaDetalheVO;
struct TProdutoVO;

// The data module: connections and components for the whole run.
extern TFDataModule* FDataModule;
// The splash screen, from the start of the start-up until the sale screen frees it.
extern TFSplash* FSplash;
// The connection settings dialog while it is open.
extern TFConfigConexao* FConfigConexao;
// The sale screen; valid from its creation until the program ends.
extern TFCaixa* FCaixa;

// The payment screen while it is open; null otherwise.
extern TFEfetuaPagamento* FEfetuaPagamento;

// The fiscal menu, the open-movement screen, the PAF registers screen and the
// technical-sheet screen while they exist; null otherwise (each clears its own when it
// is freed).
extern TFMenuFiscal* FMenuFiscal;
extern TFIniciaMovimento* FIniciaMovimento;
extern TFRegPafEcf* FRegPafEcf;
extern TFFichaTecnica* FFichaTecnica;

// The till parameters dialog while it is open.
extern TFrmConfigPDV* FrmConfigPDV;

// The restaurant's add-item screen (src/restaurant/UAdicionaItem.h) while it is
// open; null otherwise.
extern TFrmAdicionaItem* FrmAdicionaItem;

// The restaurant's table map (src/restaurant/UMesas.h) and its occupied-tables list
// (UConsMesa.h) while they are open; null otherwise.
extern TFrmMesas* FrmMesas;
extern TFrmConsMesa* FrmConsMesa;
// The order screens' dialogs while they are open: the waiter picker (UGarcon.h), the
// back-office user authorisation (UOperador.h) and the advance payments (UAdiantamento.h).
extern TFrmGarcon* FrmGarcon;
extern TFrmOperador* FrmOperador;
extern TFrmAdiantamento* FrmAdiantamento;
// The restaurant's touch-screen order entry (src/restaurant/UTouch.h) while it is open.
extern TFrmTouch* FrmTouch;

// The restaurant screens: the table being worked on; the table chosen in the
// occupied-tables list (text); the permission column the back-office authorisation
// checks ("CK176" cancel a table, "CK173" cancel an item); who called the sale screen,
// the product search or the authorisation ("MESA" a table was closed or a table
// opened the search, "MOV" a table cancellation, "USU" an item cancellation awaits
// authorisation); this computer's name, kept by the map when it is activated.
extern int gMesaAtual;
// The people a table's bill is split among (the closing panel's "Pessoas Dividir") and the
// pre-sale the table was closed into: the payment screen of the sale loaded from that
// pre-sale takes them for the coupon's split. 0: none.
extern int gPessoasDividir;
extern int gPreVendaPessoasDividir;
extern QString gMesaConsulta;
extern QString gPermissaoPedida;
extern QString gOrigemChamada;
extern QString gNomeComputador;
// True when the last back-office user authorisation succeeded; the seller (TBVENDEDORES.ID)
// chosen in the waiter picker.
extern bool gUsuarioAutorizado;
extern int gGarcomEscolhido;

// The manual invoice entry screen (src/sale/UNotaFiscal.h) while it is open; null otherwise.
extern TFNotaFiscal* FNotaFiscal;

// The closed-movement list and the withdrawal list (src/payment/UMovimento.h,
// URetiradas.h) while they exist; null otherwise.
extern TFrmMovimento* FrmMovimento;
extern TFrmRetiradas* FrmRetiradas;
// The settlement screen (src/payment/UQuitacao.h) while it exists; null otherwise.
extern TF_Quitacao* F_Quitacao;
// The NFC-e sale screen (src/sale/uNFCe.h) while it is open; null otherwise.
extern TFormNFCe* FormNFCe;


// The terminal configuration (ConfiguracaoVO.h), loaded by the sale screen.
extern TConfiguracaoVO gConfiguracao;

// The header of the sale in progress (VendaVO.h); Id 0 when none.
extern TVendaCabecalhoVO gVendaCabecalho;
// The terminal's current cash movement (MovimentoVO.h); Id 0 when none.
extern TMovimentoVO gMovimento;
// The closing screen's movement (src/payment/UEncerraMovimento.h): the open one when the
// screen is created, the closed one read back afterwards; its closing report prints it.
extern TMovimentoVO gMovimentoFechamento;
// True while closing the closing screen is to show the opening screen (the day-end
// routine clears it); gMovimentoEncerrado once that screen closed the movement.
extern bool gAbreNovoMovimento;
extern bool gMovimentoEncerrado;

// CNPJ of the company this till works for.
extern QString gCNPJEmpresa;
// The terminal's company id written into DAV headers (1).
extern int gIdEmpresa;
// ECF_IMPRESSORA id of the connected fiscal printer.
extern int gIdImpressora;
// MD5 of the signed authenticated-files list (UPAF::GeraArquivoMD5), kept for the run.
extern QString gMD5Programa;
// "S" while a Redução Z is required or being issued.
extern QString gFlagReducaoZ;
// "S" while the Redução Z being issued is one the printer demanded at start-up for an
// earlier day; gDataMovimentoZPendente is that day, read from the printer before the Z.
extern QString gReducaoZPendente;
extern QDate gDataMovimentoZPendente;
// "hh:mm:ss": the emission time of the last management report or non-fiscal document,
// which the next non-fiscal document row (R06) records. Set from the fiscal printer's
// clock after each management report (its time minus one second), top-up (minus two
// seconds) and withdrawal.
extern QString gHoraUltimoRelatorio;

// The open cash movement (set when it is opened or resumed): the operator's
// ECF_OPERADOR id, the till's ECF_CAIXA id and the ECF_MOVIMENTO id; 0 when none.
extern int gIdOperador;
extern int gIdCaixa;
extern int gIdMovimento;
// The movement the coupons issued without an operator (table accounts, pre-sales)
// belong to; 0 until the first of them looks it up.
extern int gIdMovimentoAtual;
// The manual invoice number entered on the payment screen; empty when none.
extern QString gNotaManual;
// The customer identified when the coupon was opened (document and name); the sale's
// closing stores them when the document is not empty and then clears the document.
extern QString gClienteDocumento;
extern QString gClienteNome;

// Hand-over of documents loaded into a sale. gListaPreVendas: the back-office pre-sale
// ids chosen on the batch DAV screen or sent by the restaurant order screens;
// gVendaDePreVendas 1 while the sale was loaded from that list (cleared when a sale
// opens); gUsaDescontoCarregado 1 to take the discount and surcharge those documents
// bring; gListaComandas the restaurant tab numbers loaded into the sale and
// gVendaDeComandas 1 once they were. gLoteEmAndamento: set by the confirmation of the
// batch DAV screen.
extern QStringList gListaPreVendas;
extern int gVendaDePreVendas;
extern bool gLoteEmAndamento;
extern int gUsaDescontoCarregado;
extern QStringList gListaComandas;
extern int gVendaDeComandas;

// Terminal state: 0 free, 1 sale open, 2 loading a pre-sale, a DAV or an
// interrupted sale, 3 query-only, 4 quitting.
extern int gEstadoTerminal;

// Rights of the last login check (TOperadorController::ConsultaUsuario), "SIM" or
// "NAO": cancel an item (F8), cancel the coupon (F9), discount or surcharge (F10),
// cancel a restaurant table, cancel an item of a table's order. A screen that lets
// a manager authorise an action keeps the operator's own rights in a
// TDireitosOperador (DireitosOperador.h) around it.
extern QString DireitoF8;
extern QString DireitoF9;
extern QString DireitoF10;
extern QString PermiteCancelarMesa;
extern QString PermiteCancelarItemPedido;

// Answer of the last back-office permission check (Biblioteca::VerificaPermissao);
// the restaurant order screens read it and set it back to false.
extern bool PermissaoConcedida;

// Countdown of the sale screen's update timer (Timer5); the update thread starts at 00:00:00.
extern QTime gTempoAtualizacao;

// The look-up dialogs (the product search TFrmPesqProduto).
// The screen that opened a look-up: "MESA" for the restaurant's add-item screen;
// the product search empties it when it closes.
extern QString gTelaOrigem;
// Price column of the product search: "1" VENDA, "2" ATACADO, "3" VAREJO (empty: "1").
extern QString gPesqTabelaPreco;
// Back-office settings PESQUISA ("1": the search by the start of the description is
// preselected) and MOSTRACONSUMO ("SIM": articles the shop consumes are listed);
// empty until the back-office settings are loaded.
extern QString gRetPESQUISA;
extern QString gRetMOSTRACONSUMO;
// The other back-office settings of TBPARAMETROS (TFDataModule::ConfiguracoesdoSistema),
// read by the restaurant screens: the default seller's code and name, TOUCH ("SIM":
// orders on the touch screen), PERGPDV, BLOQMESA, the couvert price, SALTO1 (extra
// lines after a kitchen order, "0" at least), the consumption value, DIVGRUPO, IMPD
// ("1": kitchen lines carry the product's name), the questions PERGDIVIDE,
// PERGDESCONTO, PERGTAXA and PERGCOUVER, and the colour of every second row of the
// table list.
extern QString gRetVendedorCodigo;
extern QString gRetVendedorNome;
extern QString gRetTOUCH;
extern QString gRetPERGPDV;
extern QString gRetBLOQMESA;
extern double gRetCOUVERART;
extern QString gRetSALTO1;
extern Currency gRetCONSUMACAO;
extern QString gRetDIVGRUPO;
extern QString gRetIMPD;
extern QString gRetPERGDIVIDE;
extern QString gRetPERGDESCONTO;
extern QString gRetPERGTAXA;
extern QString gRetPERGCOUVER;
extern QColor gRetGRID;
// Batch, expiry date ("dd/mm/yyyy"), size, batch id, manufacturing date and picture of
// the product chosen in the product search; empty texts when it has no batch.
extern QString gPesqLote;
extern QString gPesqValidade;
extern QString gPesqTamanho;
extern QString gPesqIdLote;
extern QString gPesqFabricacao;
extern QString gPesqFoto;

// Business branch, from the terminal configuration's RamoEmpresa: 1 retail,
// 2 restaurant, 3 fuel station, 4 pharmacy with compounded formulas.
extern int gRamoEmpresa;

// What the last pre-sale or DAV load left for the sale being built
// (TPreVendaController::CarregaPreVenda, TDAVController::CarregaDAV): the customer
// (Id, Nome, CpfOuCnpj; null until the first load), the discount and surcharge
// amounts to give on the coupon; for pre-sales also the sums of their DESCONTO and
// ACRESCIMO, the note for the coupon footer and the payment form (TBFORMAPGTO.ID, 0
// none).
extern std::unique_ptr<TClienteVO> gClienteCarregado;
extern double gDescontoCarregado;
extern double gAcrescimoCarregado;
extern double gDescontoPreVenda;
extern double gAcrescimoPreVenda;
extern QString gObservacaoPreVenda;
extern int gFormaPagamentoPreVenda;

// ---- The sale in progress and the sale screen's state (src/sale/UCaixa).
// The items of the sale in progress in selling order: printer item n at position n-1.
extern QList<TVendaDetalheVO> gListaVendaDetalhe;
// The item being sold or cancelled.
extern TVendaDetalheVO gVendaDetalhe;
// The product of the last look-up; Id 0 when not found.
extern TProdutoVO gProduto;
// The customer identified for the next or current sale; null when none.
extern std::unique_ptr<TClienteVO> gCliente;
// Printer number of the last item composed.
extern int gNumeroItem;
// Running sums of the sale: the totals of the items not cancelled (both move
// together), discount and surcharge in money, the approximate federal and state taxes.
extern Currency gValorVenda;
extern Currency gTotalItens;
extern Currency gDesconto;
extern Currency gAcrescimo;
extern Currency gImposto;
extern Currency gImpostoEstadual;
// The discount and surcharge of a restaurant account handed to the sale with its items
// (the batch entry applies them while BARREST is "SIM").
extern Currency gDescontoMesa;
extern Currency gAcrescimoMesa;
// The payment screen ended the sale with problems.
extern bool gVendaComProblemas;
// The status line's text, restored after hints and menus.
extern QString gMensagemStatus;
// The sale screen's function keys are served only while true.
extern bool gOperadorLogado;
// A menu panel of the sale screen is open (item entry is ignored meanwhile).
extern bool gMenuAberto;
// Stock left after the item being sold.
extern double gSaldoEstoque;
// The company's state (UF) and its PAF-ECF profile letter ("E" without a profile).
extern QString gUFEmpresa;
extern QString gPerfilPAF;
// Last line of "hpfc.txt" beside the executable ("SIM": the fiscal menu's test mode).
extern QString gModoTeste;
// Copies of the configuration: MODO_FACIL, DESABILITA_LOGIN, DESABILITA_LOGINGS, SS
// ("SIM" switches each on), TOUCH and RZAUTOMATICAMENTE ("S").
extern QString gModoFacil;
extern QString gDesabilitaLogin;
extern QString gDesabilitaLoginGS;
extern QString gIniciaMinimizado;
extern QString gTouch;
extern QString gRZAutomatico;
// "S" when the printer demanded a Redução Z of a past day at start-up, with the
// printer's fiscal day and gross sale read just before it.
extern QString gRZPendente;
// Why the fiscal printer was refused at the last comparison with the database (another
// printer's serial, counters gone back): nothing is sold, no movement opened and no Z
// made while it is set; empty when the printer was accepted.
extern QString gImpressoraRecusada;
extern QDate gRZPendenteDataMovimento;
extern Currency gRZPendenteVendaBruta;
// The printer's fiscal day of the last day-end Redução Z, "dd/mm/yyyy".
extern QString gDataMovimentoRZ;
// Fuelings placed in the sale.
extern int gQtdeAbastecimentos;
// Fuel station sale state: the sale holds fuelings; the IDs of its first and second
// fueling (0 when none); 1 while pending fuelings are sold without the operator (the
// payment screen closes at once); "S" while a stock booking belongs to a manual
// invoice and feeds no sale item (one booking only); "S" while the pump-intervention
// screen is open.
extern bool gVendaAbastecimento;
extern int gIdAbastecimento;
extern int gIdAbastecimento2;
extern int gPagamentoAutomatico;
extern QString gAbastecimentoNota;
extern QString gEmIntervencao;
// Countdown of the integration thread's start (GUI thread only).
extern QTime gTempoIntegracao;
// The integration thread copied the company record (cleared when the sale screen is
// shown); written by both threads.
extern std::atomic<bool> gEmpresaAtualizada;
// The key texts of the legal-file signer: the last line of "Apublica.txt" and of
// "Bprivada.txt" beside the executable, trimmed; empty: the signer's own keys.
extern QString gChavePublicaEAD;
extern QString gChavePrivadaEAD;

// ---- The sale's dialogs (src/sale).
// The customer identification dialog while it is open; null otherwise.
extern TFIdentificaCliente* FIdentificaCliente;
// Who opened the customer look-up (TFImportaCliente), the screen it fills: "CAIXA",
// "QT" (settlement), "NFCE" (NFC-e screen), "NF" (manual invoice screen).
extern QString gOrigemLocalizaCliente;
// The buyer's CPF (11 digits) and the charity chosen for the change of a card payment.
extern QString gCPFTroco;
extern QString gEntidadeDoacaoNome;
extern QString gEntidadeDoacaoCNPJ;
// The change of a card payment in SC as a currency text (the donated amount).
extern QString gValorTroco;
// The consumer named by the external sale file (document and name) for the coupon footer.
extern QString gCpfCnpjVitem;
extern QString gNomeVitem;
// The description typed with an amount (top-up, withdrawal, settlement).
extern QString gDescricaoLancamento;

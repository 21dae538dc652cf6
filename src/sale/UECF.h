#pragma once

#include "Currency.h"

#include <QString>

#include <optional>

struct TVendaDetalheVO;
class TZIVoECF;
enum TZIVoECFModelo : int;

// The fiscal printer commands as the screens use them, on FDataModule->ZIVoECF. A
// wrapper whose command the printer refuses shows its message ("Informação do
// Sistema", information icon) and raises the silent abort (EAbort), so nothing of the
// caller's action after it runs; none retries. Amounts go to the printer as doubles.
// The wrappers that start a document (the coupon, the top-up, the withdrawal, the X
// reading) first hold the printer to the one the till accepted (ImpressoraConferida): a
// printer refused aborts them silently after its own message.
namespace UECF {

// Display name of each printer state, in the order of TZIVoECFEstado.
extern const QString EstadosECF[10];

// The printer model of the configuration's model name (ecfNenhum when none has it).
TZIVoECFModelo ModeloPorNome(const QString& Nome);
// The message refusing the configuration's model name: empty for a model this program
// runs (a printer driver or the plain-printer emulator); else a text naming it (no model
// chosen, a name of no model, or ecfECFVirtual while no virtual printer is linked to
// the component, ComVirtual false: the program itself has none).
QString ModeloRecusado(const QString& Nome, bool ComVirtual);
// Sets FDataModule->ZIVoECF's model, port, time-out, pause after each command,
// (when above 0) baud rate and (ARREDONDAQTDE "SIM") the rounding of item totals
// (ArredondaItemMFD) from gConfiguracao; the printer is not activated. A model
// ModeloRecusado refuses raises Exception with its message and changes nothing. The
// plain-printer emulator is told never to start a new memory: its activation refuses a
// missing state file (EZIVoECFMemoriaInvalida).
void ConfiguraImpressora();
// After the plain-printer emulator's activation (its detail memory chained from then on):
// its serial noted in the database once (TImpressoraController::RegistraFitaEncadeada), so
// that its files without the chain are refused at every later start. Nothing for another
// printer, or one inactive or noted already.
void NotaMemoriaEncadeada();

// AbreCupom(document, name, address, not a pre-sale).
// "Falha ao Abrir o Cupom! Verifique a impressora e tente novamente!"
void EcfAbreCupom(const QString& Documento, const QString& Nome, const QString& Endereco);
// Ecf.VendeItem(GTIN, DescricaoPDV, ECFICMS, Quantidade, ValorUnitario, 0, UnidadeProduto,
// "%", "D", -1); an item with its own discount (Desconto), or else surcharge (Acrescimo),
// carries it as a value ("$", "D" or "A"). The component's errors reach the caller.
void VendeItemNaImpressora(TZIVoECF& Ecf, const TVendaDetalheVO& Item);
// VendeItemNaImpressora on the data module's printer. "Falha ao Registrar Item!"
void EcfVendeItem(const TVendaDetalheVO& Item);
// CancelaItemVendido(Item). "Falha no Cancelamento do Ítem!"
void EcfCancelaItem(int Item);
// FechaCupom(Observacao, no picture). "Falha ao Fechar o Cupom!"; a printer that is not
// free afterwards (the coupon kept open) raises Exception: the coupon is not closed.
void EcfFechaCupom(const QString& Observacao);
// CancelaCupom and the COO read right after it (the cancellation's own number, or the
// open coupon's). At a fuel station (gRamoEmpresa 3) the fuelings of the cancelled
// coupon (COO read before the cancellation) wait again: STATUS 0,
// SELECAO_ABASTECIMENTO "Aguardando", COO, HORA_ECF, DATA_ECF and ECF_SERIE NULL.
// "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!"
void EcfCancelaCupom();
// Whether the printer, free, holds the last sale's coupon closed as a sale (its last
// document says so, or, on a printer that cannot tell, the close was noted and no coupon
// was cancelled since): the till stopped after the coupon was closed and before the sale
// was stored. The coupon's card linked receipt may follow it (the printer then on the
// next COO). A cancelled coupon or another document since: false.
bool CupomDaVendaFechado();
// The open coupon's subtotal on the printer against the sale's: Itens (its items' total)
// while the coupon takes items (state Venda), Total (what the sale charges), when given,
// once it is subtotalled (Pagamento). The message that tells the two amounts apart; empty
// when they agree, when the printer is in another state, or when it cannot tell (no
// subtotal, no answer; logged).
QString SubtotalDivergente(Currency Itens, std::optional<Currency> Total = std::nullopt);
// Suprimento(Valor, Observacao, "SUPRIMENTO", "DINHEIRO"); gHoraUltimoRelatorio the
// printer's time minus 2 seconds.
// "Falha ao Registrar o Suprimento de Caixa! Verifique a impressora e tente novamente!"
void EcfSuprimento(const QString& Observacao, double Valor);
// A top-up of observation "QUITACAO" whose non-fiscal kind is Descricao; the same message.
void EcfQuitacao(const QString& Descricao, double Valor);
// Sangria(Valor, Observacao, "SANGRIA", "DINHEIRO"); gHoraUltimoRelatorio the printer's time.
// "Falha ao Registrar a Sangria de Caixa! Verifique a impressora e tente novamente!"
void EcfSangria(const QString& Observacao, double Valor);
// LeituraX; a refusal shows "Falha ao Realizar a Leitura X! ..." and the printer-off
// message, and the caller goes on (no abort); a printer blocked by today's Z is
// explained as such.
void EcfLeituraX();
// Why a printer blocked by today's Z refuses the X reading, and when it takes one again.
QString MensagemLeituraXDiaEncerrado();
// False, with an error box ("Erro do Sistema"), when the printer is "Não Inicializada",
// "Desconhecido" or "Bloqueada": Modo 1 "Estado da Impressora: <name>.", Modo 2 "Não é
// possível iniciar o movimento pois o estado da impressora é: <name>.", others empty.
bool EcfEstadoValido(int Modo);
// Prints the simplified fiscal-memory reading of the printer's month when the month
// has exactly one Redução Z (TRegistroRController::TotalR02). Failures reach the caller.
void EcfLeituraMemoriaFiscalMes();
// The day-end Redução Z (UECFReducaoZ.cpp), normal or, with gRZPendente "S", of the
// past fiscal day the printer demands: a normal one first has the open movement closed
// on the closing screen ("É Necessário Encerrar o Movimento Para Emitir a Redução Z!"
// when refused; state 3 after it), then issues what is pending, writes "urz.txt" with
// the gross sale, records R02/R03, prints the Z and completes R02; the pending one
// then writes the day's registers file and Bloco X file and closes the past day's
// movement with the printer's date, printing its report and showing the opening
// screen. Both set the manual-invoice flag and end with "Movimento do ECF
// Encerrado."; a normal one that leaves the printer blocked then says the day is
// closed (MensagemDiaEncerrado). A Z counter that cannot number the Z's records (see
// UPAF::ConfereContadorReducaoZ) stops it before anything, with its message. A failure
// of the printer's Z reaches the caller. Registers the database
// refuses do not stop the Z: after it "Os registros desta Redução Z (R02 e R03) não
// foram gravados:" shows with the error, and those read from the printer are kept in
// "RegistrosZPendentes.txt" beside the program for RetomaReducaoZ (the last R02, an
// earlier Z's, is then left as it is). The day's registers file is due from before it
// is written ("ArquivosZPendentes.txt" beside the program); one that cannot be made (no
// back office, say) is said with the reason and left for the next start.
void EcfReducaoZ();
// The printer blocked by today's Redução Z: the day is closed for sales until midnight.
bool DiaEncerrado();
// The notice of the day a Z closed ("Redução Z emitida: o movimento do dia ... está
// encerrado."), with the day sales start again.
QString MensagemDiaEncerrado();
// At start-up, first the registers of a Z the database refused (EcfReducaoZ keeps them
// as read from the printer and shows the failure): stored, and the day's registers file
// written again; a failure shows and they wait for the next start. Then a normal
// day-end stopped halfway (the routine keeps a mark from before
// the movement's closing until the end): when the printer did the Z, the R02 time, the
// day's registers file and the flag are completed; when the movement is still open the
// mark goes (the day-end is run again from the menu); when the movement was closed and
// the printer has no Z yet (and does not demand one of a past day), "É necessário
// emitir uma Redução Z. Deseja fazer isso agora?" runs the Z on Yes. The printer did
// the Z when its Z counter is past the mark's or it is blocked by today's Z: then it
// is never asked for another one. Last, the registers files still due (a Z's that could
// not be made, a rebuild's that a stop cut short) are made, those made said in one
// message ("Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados
// agora: ..."), those that cannot be made said with the reason; a due day without a Z
// in the database has none to make.
void RetomaReducaoZ();
// Registers of an earlier Z the database refused (kept in RegistrosZPendentes.txt)
// stored now, the day's registers file written again with them; on failure the message
// shows and they wait for the next start.
void CompletaRegistrosZ();
// The printer against the database (at start, before each Z, and when ImpressoraConferida
// finds another printer, UPAF): a database behind the printer names the Z's it
// lacks and the sales lost with them, and those Z's are rebuilt from the printer's memory
// (their registers files due from before their records are stored, then written; a day
// file holding more of the day kept); Z's the printer does not tell refuse it, and a
// manager may record them as it tells them (those it tells, the others named as left out
// of the registers). A printer refused (one that cannot be read, a till without its
// printer's serial, another serial, a counter or the grand total gone back, another
// memory) shows why, sets gImpressoraRecusada and the query-only state; for another serial
// (or none configured) a manager may register it as the terminal's new printer, and it is
// compared again. True when the till may use the printer. A printer that is not active is
// not read: it stays refused when its activation refused it (gImpressoraRecusada).
bool ConfereImpressora();
// Before a document the till prints (a coupon, a top-up or withdrawal, the X reading):
// the printer is the one ConfereImpressora accepted, its serial read again (a printer
// swapped, or back after it stopped answering, is caught at its first document); another
// serial, or a printer never accepted, is held against the database again whole
// (ConfereImpressora). False, said, when the till may not print on it: a printer refused
// shows its refusal, one whose serial cannot be read "A impressora fiscal não informou o
// seu número de série: ...". A printer that is not active passes (its command fails).
bool ImpressoraConferida();
// The serial of the printer ConfereImpressora accepted, which ImpressoraConferida goes by.
void ImpressoraAceita(const QString& Serie);
// The printer refused at its activation (Motivo: its model, or its memory): one message,
// the till for queries only (gImpressoraRecusada). For the plain-printer emulator whose
// detail memory can give it back, the message asks whether to rebuild its memory from it (a
// manager's login; the serial of the till's printer row); rebuilt, the printer is
// activated again and True is answered (gImpressoraRecusada empty).
bool RecusaImpressora(const QString& Motivo);
// The manager's login (TFLoginGerenteSupervisor, a manager only), the manager's login
// name in Gerente when given; "Login - dados incorretos." and False otherwise.
bool LoginGerente(QString* Gerente = nullptr);
// With gConfiguracao.UsaIntegracao 1: the live items of finished sales not yet
// transferred (TRANSFERIDO "N" or none) lower the back-office stock of their
// technical-sheet components and of their product by the sold quantity (UPAF), in one
// back-office transaction per sale with the sale's mark (CopiaParaRetaguarda::Estoque,
// keyed by the sale's COO), and are marked TRANSFERIDO "S"; a sale found marked (lowered
// before a stop) is only marked here, and a sale with an item that could not be lowered
// stays untransferred. The sales not lowered (the products the back office refused, or
// the failure that stopped the pass) are shown to the manager in one message.
void BaixaEstoqueVendas();
// Creates or empties the file (a path for CaminhoLocal) and writes Linha as its only
// line (CR LF, Windows-1252). File errors raise.
void GravaArquivoTexto(const QString& Arquivo, const QString& Linha);
// The fiscal menu's test mode, on the named local (or back-office) table: USUARIO := 3,
// or HASH_INCREMENTO := -1, on every row with ID > 0. False when the statement fails or
// the name is not a plain table name.
bool AtualizaUsuarioTabela(const QString& Tabela);
bool AtualizaHashIncrementoTabela(const QString& Tabela);
bool AtualizaHashIncrementoBalcao(const QString& Tabela);

}  // namespace UECF

#pragma once

#include "Currency.h"
#include "DiarioImpressora.h"
#include "Exception.h"
#include "VendaVO.h"
#include "ZIVoECFRodape.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TContaPendente;

// What the coupons issued without an operator share: one coupon from its header
// values and items, and its payment row.
namespace PreVendaLote {

struct TItemLote {
    int IdProduto = 0;
    double Quantidade = 0;
    Currency ValorUnitario;
    Currency ValorTotal;  // net of the item's own Desconto or Acrescimo
    Currency Desconto;
    Currency Acrescimo;
    // Sold under the product's GTIN, description, unit and tax code, as the sale screen
    // sells it; otherwise under these, in units ("UN").
    bool DoProduto = false;
    QString Codigo;
    QString Descricao;
    QString Aliquota;
};

// One coupon: Venda holds the member's header values (movement, state, amounts,
// customer); Vendidos receives the stored sale items.
struct TLote {
    TVendaCabecalhoVO Venda;
    QList<TItemLote> Itens;
    QList<TVendaDetalheVO> Vendidos;
    bool AtualizaCabecalho = false;  // the coupon's value on every total before the subtotal
    bool PagaSubtotal = false;       // paid by the printer's subtotal, else by ValorVenda
    QString RodapePreVenda;
    bool CupomMania = false;
    bool ParaibaLegal = false;
    std::optional<TZIVoECFRodapeRestaurante> Restaurante;
    QString Estorno;
    bool ColunasImpressora = false;  // MF_ADICIONAL and MODELO_ECF of the printer row
    int Usuario = -1;                // USUARIO; below 0 NULL
    bool PagamentoAoFechar = false;  // the payment row left to the caller's close of the coupon
    // The journal's note of this coupon (AnotaLote), written again with the sale's id once
    // the sale is stored, before the coupon opens; none without TipoNota.
    std::optional<DiarioImpressora::TTipoNota> TipoNota;
    DiarioImpressora::TNotaCupom Nota;
};

// The next coupon's note of kind Tipo for the document Chave written into the journal
// as Lote's note.
void AnotaLote(TLote& Lote, DiarioImpressora::TTipoNota Tipo, const QStringList& Chave);

// Deletes a sale and its items (a coupon never opened), in one transaction.
void ApagaVenda(int Id);

// A printer counter as a number (0 when it is none).
int NumeroDoECF(const QString& Texto);
// The open movement, else the highest movement ID (0 without any).
int MovimentoAberto();
// UF of the configured company, upper case; empty when it cannot be read.
QString UfEmpresa();
// The serial number of the configured fiscal printer's row (empty without one).
QString SerieDaImpressora();

// A coupon the printer check refused (UECF::ImpressoraConferida, which said why): nothing
// of it was stored or printed. Silent where it reaches the application's handler.
class EImpressoraNaoConferida : public EAbort {
public:
    EImpressoraNaoConferida() : EAbort(QStringLiteral("Impressora fiscal não conferida: cupom não emitido")) {}
};
// The printer check every coupon passes before it opens (UECF::ImpressoraConferida, the
// sale screen's own before its coupon) for the coupons opened without it: the batch's and
// an outside order's. The printer is the one the till accepted, its serial read again
// now. Raises EImpressoraNaoConferida when the till may not print on it.
void ConfereImpressoraDoCupom();

// Reads every item's product (a missing one raises before anything is stored or
// printed), holds the printer to the till's (ConfereImpressoraDoCupom: a printer refused
// raises before anything is stored or printed), stores the header (the printer's date,
// time and next COO and CCF), opens the coupon with the header's customer, stores and
// sells the items, subtotals, pays with the printer's first method, closes
// (EcfFechaCupom with the configuration's MensagemCupom) and stores the payment row
// (unless PagamentoAoFechar). Printer and sale failures raise, once the printer is left
// free: a coupon still open is cancelled and its sale cancelled, a coupon never opened
// leaves no sale, a coupon the printer closed is left to the member's note.
void Emite(TLote& Lote);
// The payment row of a coupon just closed: type 1, VALOR the sale's value, the sale's
// COO and CCF (the printer's when it has none), the printer's GNF and their HASH_TRIPA;
// failures raise.
void InserePagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario);
// InserePagamento whose failures are only logged.
void GravaPagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario);

// ---- what a batch coupon's document does once the printer closed, cancelled or never
// opened its coupon: the batch's own close, and the journal's settle of a note a stop left
// (DiarioImpressora::Acerta). Each raises on failure.

// The operator of the accounts' coupons (USUARIO of their payment rows).
int UsuarioDasContas();
// A sale whose coupon the printer closed, finished in one transaction with its payment row.
void ConcluiVenda(TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario);
// The sale of a noted coupon the printer cancelled (the sale cancelled) or never opened
// (the sale taken out).
void DesfazVenda(DiarioImpressora::TDesfecho Desfecho, TVendaCabecalhoVO& Venda);
// The account closed with its coupon just closed on the printer, in one transaction
// with its payment row and the sale's close: the coupon's data, its S2 row, its own
// items and payments gone (the account's kind, company and number: another kind's
// account of the same number keeps its own).
void FechaConta(const TContaPendente& Conta, TVendaCabecalhoVO& Venda);
// The table of the map Mesa closed with the coupon of Venda, in one back-office
// transaction: its open headers closed, and the pending pre-sales the coupon sold closed
// with it: the day end's own claim (Reserva) and PreVendas, those its claim took with
// the table's open lines (MAPA note's key); never another bill of the table. PreVendas
// none (a note written before notes named them): every pending pre-sale of the table
// this till holds. Without a claim its lines up to UltimaLinha still open are closed
// here, and with Cobradas (0 and up: how many lines the coupon charged) fewer raises. A
// pre-sale sold or cancelled elsewhere since (a manager freed it) is logged and the
// coupon stands.
void FechaMesaDoMapa(int Mesa, int UltimaLinha, int Reserva, const std::optional<QList<int>>& PreVendas,
                     const TVendaCabecalhoVO& Venda, int Cobradas);
// The pre-sales a MAPA note's first key field names ("MAPA:<claim>:<id>|<id>"); none in
// a note written before notes named them ("MAPA", "MAPA:<claim>").
std::optional<QList<int>> PreVendasDaNotaDoMapa(const QString& Chave);
// The day end's claim Reserva on table Mesa given up (its coupon was not printed): the
// pre-sale cancelled and the lines it and PreVendas (as FechaMesaDoMapa takes them)
// closed open again, then this till's pre-sales of the table given back.
void DesfazReserva(int Mesa, int Reserva, const std::optional<QList<int>>& PreVendas);
// The pre-sale Id whose coupon the printer cancelled after it was paid: "C", then its
// sale cancelled here, and a merged one's trace done.
void CancelaPreVendaEmitida(int Id, TVendaCabecalhoVO& Venda, QList<TVendaDetalheVO>& Itens);
// The fueling Id sold by the coupon of Venda booked with the coupon's payment row.
void FechaAbastecimento(int Id, const TVendaCabecalhoVO& Venda);
// The loss of nozzle id IdBico sold by the coupon of Venda booked with the coupon's
// payment row; Medida is the journal's text of it: "<litres>[|<opening meter>|<closing
// meter>]" (a note of an earlier version has the litres alone).
void FechaPerda(int IdBico, const QString& Medida, const TVendaCabecalhoVO& Venda);

}  // namespace PreVendaLote

#pragma once

#include "Currency.h"
#include "Exception.h"
#include "VendaVO.h"
#include "ZIVoECFRodape.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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

// A batch coupon noted (synced) before its sale is stored, so that a stop before the
// document it sells followed it is settled at the member's next run against the
// printer: "<key>;COO;CCF;cancelled coupons;sale", the key naming the document (account,
// pre-sale, fueling), then the coupon's COO and CCF to come, the printer's count of
// cancelled coupons before it and the id of the sale stored for the coupon (0 until it
// is: the note is written again with it before the coupon opens). The note goes once the
// document followed its coupon.
struct TNotaCupom {
    QStringList Chave;
    int Coo = 0;
    int Ccf = 0;
    int Cancelados = 0;
    // The sale's id; 0 before it was stored (its coupon never opened), -1 in a note
    // written before notes named their sale.
    int IdVenda = 0;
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
    // The note of this coupon (AnotaLote), written again with the sale's id once the sale
    // is stored, before the coupon opens; none when ArquivoNota is empty.
    QString ArquivoNota;
    TNotaCupom Nota;
};

// The next coupon's note for the document Chave, from the printer's counters.
TNotaCupom ProximoCupom(const QStringList& Chave = {});
// Writes the note Arquivo (a file of the program folder), synced; raises on failure.
void AnotaCupom(const QString& Arquivo, const TNotaCupom& Nota);
// The next coupon's note for the document Chave written into Arquivo as Lote's note.
void AnotaLote(TLote& Lote, const QString& Arquivo, const QStringList& Chave);
// The note Arquivo with PartesDaChave fields of key; none without it (an unreadable
// one is removed).
std::optional<TNotaCupom> LeNotaCupom(const QString& Arquivo, int PartesDaChave);
void EsqueceNota(const QString& Arquivo);

// What became of a noted coupon on the printer. A coupon of the note still open is
// cancelled now (dsCancelado). Never opened: the CCF was not reached. Cancelled: the
// printer counts a cancelled coupon more (or, free on it, tells the cancellation as its
// last document). Otherwise closed as a sale; Ultimo tells whether it is still the
// printer's last document (the printer free on its COO and CCF), which can be cancelled.
enum TDesfecho { dsNaoAberto, dsFechado, dsCancelado };
TDesfecho Desfecho(const TNotaCupom& Nota, bool& Ultimo);

// The stored sale of a noted coupon, with whether it has a payment row: the sale the note
// names (its id, in Status); for a note that names none, a sale of its COO, CCF, the
// printer's serial and Status that holds neither items nor payment (stored before a stop
// kept its coupon from opening); for a note from before notes named their sale, the one
// sale of its COO on the printer. NaoImpresso: the coupon cannot have been printed: the
// note names no sale, or another stored sale of the printer (with items or payments, the
// cashier's say) holds its COO.
struct TVendaDaNota {
    TVendaCabecalhoVO Venda;
    bool Paga = false;
    bool NaoImpresso = false;
};
std::optional<TVendaDaNota> VendaDaNota(const TNotaCupom& Nota, const QString& Status);
// Desfecho of the coupon of Venda: never opened, without asking the printer more than
// whether it is behind the note, when Venda.NaoImpresso.
TDesfecho DesfechoDaVenda(const TNotaCupom& Nota, const TVendaDaNota& Venda, bool& Ultimo);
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

}  // namespace PreVendaLote

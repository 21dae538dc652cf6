#pragma once

#include "Currency.h"
#include "VendaVO.h"
#include "ZIVoECFRodape.h"

#include <QList>
#include <QString>
#include <optional>

// What the coupons issued without an operator share: one coupon from its header
// values and items, and its payment row.
namespace PreVendaLote {

struct TItemLote {
    int IdProduto = 0;
    double Quantidade = 0;
    Currency ValorUnitario;
    Currency ValorTotal;
    // Sold under the product's GTIN, description and tax code; otherwise under these.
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
};

// A printer counter as a number (0 when it is none).
int NumeroDoECF(const QString& Texto);
// The open movement, else the highest movement ID (0 without any).
int MovimentoAberto();
// UF of the configured company, upper case; empty when it cannot be read.
QString UfEmpresa();

// Stores the header (the printer's date, time and next COO and CCF), opens the
// coupon with the header's customer, stores and sells the items, subtotals, pays
// with the printer's first method, closes (EcfFechaCupom with the configuration's
// MensagemCupom) and stores the payment row (unless PagamentoAoFechar). Printer and
// sale failures raise.
void Emite(TLote& Lote);
// The payment row of a coupon just closed: type 1, VALOR the sale's value, the
// printer's current counters and their HASH_TRIPA; failures raise.
void InserePagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario);
// InserePagamento whose failures are only logged.
void GravaPagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario);

}  // namespace PreVendaLote

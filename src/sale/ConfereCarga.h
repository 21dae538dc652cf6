#pragma once

#include "Currency.h"

#include <QString>

struct TProdutoVO;

// The checks a document loaded into a sale (pre-sale, DAV, restaurant table or account,
// external sale file) passes whole before its coupon opens: every item as the printer
// and the sale would take it. A document with one item that fails is refused with the
// reason, and nothing of it is printed.
namespace ConfereCarga {

// Why an item of Quantidade of Produto at Unitario (line total Total) cannot be sold;
// empty when it can. Produto null: no such product. The product needs its printer's tax
// rate (its ECF_ICMS_ST in the tax-rate table), a code, a description and a unit; the
// quantity is above 0, at most 9999, with no more decimals than the quantities keep
// (gDecimaisQuantidade) and whole for a unit that cannot be split; price and total are
// above 0, and the total is not above quantity x price by a cent or more (a total below
// it is the item's discount, TotalDoItem).
QString Motivo(const TProdutoVO* Produto, double Quantidade, Currency Unitario, Currency Total);

// Quantidade x Unitario as the printer totals it (its rounding, or the cut; the cut
// without a printer).
Currency TotalNaImpressora(double Quantidade, Currency Unitario);

// How the printer charges a document's item of Quantidade at Unitario whose line total is
// Total (to the cent, ValorDoDocumento): Bruto is quantity x price as the printer totals
// it (its rounding or cut), Desconto the item's own discount that brings it down to Total
// (0 when Total is not below Bruto: a total within the rounding of a cent above it is the
// printer's), Liquido what the coupon charges for the item, Bruto - Desconto.
struct TTotalItem {
    Currency Bruto, Desconto, Liquido;
    // The discount as a percentage of Bruto.
    double Taxa() const;
};
TTotalItem TotalDoItem(double Quantidade, Currency Unitario, double Total);

// How a scale label that carries its total (Total, to the cent) is sold of a product at
// Unitario: Quantidade, in steps of 10^-Decimais (the sale's and the printer's quantity
// decimals), Bruto its total on the printer (TotalNaImpressora), and the item's own
// Desconto or Acrescimo that brings Bruto to the label's total. The quantity is the total
// at the price, rounded to its steps; where the printer's total falls short of the label,
// a printer that takes a surcharge on the item (ComAcrescimo) gets it, and one that does
// not gets the quantity raised to the first step whose total reaches the label, less a
// discount. The coupon charges the label's total either way.
struct TItemEtiqueta {
    double Quantidade = 0;
    Currency Bruto, Desconto, Acrescimo;
};
TItemEtiqueta ItemDaEtiqueta(Currency Total, Currency Unitario, int Decimais, bool ComAcrescimo);

// Why a document whose live items (Vivos of them) are charged Itens cannot be sold with
// the discount and surcharge it brings; empty when it can: neither is below 0, and the
// discount (less the surcharge) leaves each live item a cent at least.
QString MotivoDoDocumento(double Desconto, double Acrescimo, Currency Itens, int Vivos);

// The largest discount on a sale of Vivos live items charged Itens that leaves each of
// them a cent (the spread of a discount never takes an item below it).
Currency DescontoMaximo(Currency Itens, int Vivos);

// The message of a document refused as a whole (MotivoDoDocumento).
QString RecusaDocumento(const QString& Documento, const QString& Motivo);

// The message of a refused document: Documento ("Pré-Venda 41", "DAV 77" ...), the item
// number (from 1), its code and the reason; nothing printed, the document left pending.
QString Recusa(const QString& Documento, int Item, const QString& Codigo, const QString& Motivo);

// An amount a document brings (a discount, a surcharge) as the printer takes it: to the
// cent, half up.
Currency ValorDoDocumento(double Valor);

}  // namespace ConfereCarga

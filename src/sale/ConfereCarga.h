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
// above 0.
QString Motivo(const TProdutoVO* Produto, double Quantidade, Currency Unitario, Currency Total);

// The message of a refused document: Documento ("Pré-Venda 41", "DAV 77" ...), the item
// number (from 1), its code and the reason; nothing printed, the document left pending.
QString Recusa(const QString& Documento, int Item, const QString& Codigo, const QString& Motivo);

// An amount a document brings (a discount, a surcharge) as the printer takes it: to the
// cent, half up.
Currency ValorDoDocumento(double Valor);

}  // namespace ConfereCarga

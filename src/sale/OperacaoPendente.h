// A printer operation whose database side follows it (an item or the last coupon
// cancelled, a cash receipt, a sale's coupon closed) is noted in the program folder before its command goes out
// and forgotten once the database has followed. A till stopped in between (or a reply
// lost on the cable) leaves the note: the printer is then asked whether the operation was
// done, and the database follows it; the operation is never sent twice.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace OperacaoPendente {

enum class TTipo { Item, Cupom, Suprimento, Sangria, FechaCupom };

struct TOperacao {
    TTipo Tipo = TTipo::Item;
    int Id = 0;          // the sale header; the movement for a cash receipt
    int IdItem = 0;      // the item row (item cancelled); the table's last row (cash receipt)
    int Item = 0;        // the printer's item number (item cancelled)
    QString Referencia;  // the printer's figure before the command: subtotal (item),
                         // NumCFC (coupon cancelled or closed), the COO (cash receipt)
    QString Cancelados;  // NumGNFC before a cash receipt; the coupon's COO (coupon closed)
    QString Valor;       // a cash receipt's amount and description
    QString Descricao;
};

// Writes the note (synced to disk) before the printer command.
void Anota(const TOperacao& Operacao);
// Runs the printer command Comando under the note Nota (written first; none: the printer
// could not give its figure, the command runs unnoted). A failed command whose operation
// the printer shows done counts as done; a failure the printer answers for forgets the
// note and passes on; without an answer the note stays for the next start.
void Executa(const std::optional<TOperacao>& Nota, const std::function<void()>& Comando);
// The note left, if any.
std::optional<TOperacao> Le();
// Removes the note.
void Esquece();
// Removes the note when it is of this kind and Id (the database has followed).
void EsqueceSe(TTipo Tipo, int Id);

// Whether the printer shows the noted operation done: an item cancelled lowered the open
// coupon's subtotal; a coupon cancelled raised the count of cancelled coupons; a cash
// receipt took a COO, no non-fiscal receipt was cancelled since, and the printer is free;
// a coupon closed (noted only while it is in payment) leaves the printer free on its COO
// with no coupon cancelled since. None when the printer does not answer.
std::optional<bool> FeitaNaImpressora(const TOperacao& Operacao);

// Whether an operation of this kind, sale and item (0 for a coupon) was noted and the
// printer shows it done: the command that lost its reply is not sent again.
bool JaFeita(TTipo Tipo, int Id, int IdItem);

}  // namespace OperacaoPendente

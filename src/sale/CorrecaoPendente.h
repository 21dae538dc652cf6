// A correction sent to the printer (an item or the last coupon cancelled) is noted in
// the program folder before its command goes out and forgotten once the database has
// followed. A till stopped in between (or a reply lost on the cable) leaves the note:
// the printer is then asked whether the correction was done, and the database follows
// it; the correction is never sent twice.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace CorrecaoPendente {

enum class TTipo { Item, Cupom };

struct TCorrecao {
    TTipo Tipo = TTipo::Item;
    int IdVenda = 0;     // the sale header
    int IdItem = 0;      // the item row (item cancelled)
    int Item = 0;        // the printer's item number (item cancelled)
    QString Referencia;  // the printer's figure before the command: subtotal (item), NumCFC (coupon)
};

// Writes the note (synced to disk) before the printer command.
void Anota(const TCorrecao& Correcao);
// Runs the printer command Comando under the note Nota (written first; none: the printer
// could not give its figure, the command runs unnoted). A failed command whose correction
// the printer shows done counts as done; a failure the printer answers for forgets the
// note and passes on; without an answer the note stays for the next start.
void Executa(const std::optional<TCorrecao>& Nota, const std::function<void()>& Comando);
// The note left, if any.
std::optional<TCorrecao> Le();
// Removes the note.
void Esquece();

// Whether the printer shows the noted correction done: an item cancelled lowered the open
// coupon's subtotal; a coupon cancelled raised the count of cancelled coupons. None when
// the printer does not answer.
std::optional<bool> FeitaNaImpressora(const TCorrecao& Correcao);

// Whether a correction of this kind, sale and item (0 for a coupon) was noted and the
// printer shows it done: the command that lost its reply is not sent again.
bool JaFeita(TTipo Tipo, int IdVenda, int IdItem);

}  // namespace CorrecaoPendente

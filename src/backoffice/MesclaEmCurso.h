#pragma once

#include "PreVendaVO.h"

#include <QList>

// The pre-sales a merge makes "M" and that are still to be issued and cancelled on the
// printer (the merge's trace), noted in the program folder (synced), with everything
// their coupons need, before the back-office transaction that merges them commits: a
// stop anywhere in the trace leaves the rest noted, and the next start (or the next
// merge, or the day end, before anything of their own) issues and cancels each one left,
// never one twice (a pre-sale leaves the note with its coupon cancelled, in the step that
// cancels its sale, before the note of the coupon under way goes).
namespace MesclaEmCurso {

// Notes Cabecalhos (Id, Valor, IdPessoa, NomeDestinatario, CpfCnpjDestinatario) with
// their Itens, unconfirmed: their merge is not committed yet. Raises Exception when the
// note cannot be written (the merge is then not made).
void Anota(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens);

// The merge of Ids committed: they are to be traced whatever the back office says later
// (it may purge them). A failure is only logged (then the back office is asked).
void Confirma(const QList<int>& Ids);

// Ids out of the note (their trace is done, or their merge was not made). Raises
// Exception when the note cannot be written.
void Tira(const QList<int>& Ids);

// Whether anything is noted.
bool Existe();

// What is noted to be traced, but Exceto, in the order noted: each unconfirmed one first
// held against the back office (merged "M": confirmed; still pending, or gone: its merge
// was not made, it leaves the note; the back office out of reach: left for later).
void Pendentes(QList<TPreVendaCabecalhoVO>& Cabecalhos, QList<TPreVendaDetalheVO>& Itens,
               const QList<int>& Exceto = {});

}  // namespace MesclaEmCurso

#pragma once

#include "PreVendaVO.h"

#include <QList>

// The pre-sales a merge makes "M" and that are still to be issued and cancelled on the
// printer (the merge's trace), noted in the program folder (synced), with everything
// their coupons need, before the back-office transaction that merges them commits: a
// stop anywhere in the trace leaves the rest noted, and the next start (or the next
// merge, or the day end, before anything of their own) issues and cancels each one left,
// never one twice (a pre-sale leaves the note with its coupon cancelled, in the step that
// cancels its sale, before the note of the coupon under way goes). The note is a claim
// the back office confirms: a pre-sale is this till's to trace only while the back office
// holds it merged ("M") with this till's claim (TERMINAL_RESERVA, taken by the merge and
// given back when its trace is done), whatever the note says.
namespace MesclaEmCurso {

// Notes Cabecalhos (Id, Valor, IdPessoa, NomeDestinatario, CpfCnpjDestinatario) with
// their Itens, unconfirmed: their merge is not committed yet. Raises Exception when the
// note cannot be written (the merge is then not made).
void Anota(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens);

// The merge of Ids committed, said in the note (CONFIRMADA=1) for whoever reads it; the
// trace asks the back office all the same. A failure is only logged.
void Confirma(const QList<int>& Ids);

// Ids out of the note (their trace is done, or their merge was not made), and this till's
// claim on those the back office holds merged given back (a failure of that only
// logged). Raises Exception when the note cannot be written.
void Tira(const QList<int>& Ids);

// Whether anything is noted.
bool Existe();

// What is noted to be traced, but Exceto, in the order noted, each first held against the
// back office: merged ("M") and held by this till, it is traced; pending, gone, merged by
// another till or already traced (no claim), its merge is not this till's to trace and it
// leaves the note (logged); the back office out of reach, it is left for later.
void Pendentes(QList<TPreVendaCabecalhoVO>& Cabecalhos, QList<TPreVendaDetalheVO>& Itens,
               const QList<int>& Exceto = {});

}  // namespace MesclaEmCurso

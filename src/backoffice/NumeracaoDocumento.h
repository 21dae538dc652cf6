#pragma once

#include "ConsultaBanco.h"
#include "Exception.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <limits>

// The numbers the tills give the documents they write into the back office (the ID of a
// pre-sale a merge makes, the NUMERO_DAV of a DAV a merge or the NFC-e screen makes):
// never one the back office holds now, and never one a till gave before, however many
// rows were deleted since. The back office's table NUMERACAO_DOCUMENTO keeps, for each
// kind (TIPO), the highest number a till gave or deleted (ULTIMO); a new number is drawn
// in the transaction that writes its document, with that row locked, so that two tills
// never draw the same one. A pre-sale's number also keeps the back office's pre-sale
// counter TBNUMVENDA in step (the tills number the pre-sales of the tables they close
// from it): neither gives a number the other gave. A back office without
// NUMERACAO_DOCUMENTO gets the number after the highest one it holds (and TBNUMVENDA's),
// with a warning in the log.
namespace NumeracaoDocumento {

// The kinds: "PRE_VENDA" (PRE_VENDA_CABECALHO.ID) and "DAV" (DAV_CABECALHO.NUMERO_DAV).
extern const QString PreVenda;
extern const QString DAV;

// The DAV numbers: ten digits. The back office numbers its DAVs up to
// MaiorDAVDaRetaguarda; the tills number theirs above every number given, up to
// MaiorDAV, so that a back office at the top of its range still leaves them room. A
// back-office DAV numbered above MaiorDAVDaRetaguarda does not move the tills' numbers
// (MaiorNumeroDAV leaves it out; a till skips the number it holds).
constexpr qint64 MaiorDAVDaRetaguarda = 8999999999LL;
constexpr qint64 MaiorDAV = 9999999999LL;

// The row of a kind is held by another till's transaction (it draws a number at the same
// moment): the caller's transaction is rolled back and drawn again (EmTransacao); once
// that wait is spent, the back office is busy (ConsultaBanco::EBancoOcupado).
class ENumeracaoOcupada : public ConsultaBanco::EBancoOcupado {
public:
    explicit ENumeracaoOcupada(const QString& Mensagem) : EBancoOcupado(Mensagem, false) {}
};

// Whether Db has NUMERACAO_DOCUMENTO.
bool TemNumeracao(QSqlDatabase Db);

// The next number of Tipo, inside the transaction the caller holds on Db: above the
// highest number the back office holds (Maior, read once the kind's counters are
// locked) and above the kind's counters (ULTIMO; for a pre-sale TBNUMVENDA too), which
// take the new number. A counter above Teto (the highest number the kind's field holds)
// is no number a till gave: it is left out (logged) and takes the new number. Raises
// Exception, nothing written, when the new number would pass Teto (the numbers never
// wrap); ENumeracaoOcupada when another till changed a counter's row meanwhile (drawn
// again); EBancoOcupado when the wait for a counter's row ran out; Exception on any
// other failure.
qint64 Proximo(QSqlDatabase Db, const QString& Tipo, const std::function<qint64()>& Maior,
               qint64 Teto = std::numeric_limits<qint64>::max());

// The counters of Tipo raised to Numero at least (the documents up to Numero are about to
// be deleted), inside the transaction the caller holds on Db. Raises as Proximo.
void Eleva(QSqlDatabase Db, const QString& Tipo, qint64 Numero);

// Corpo in one transaction on Db (ConsultaBanco::TTransacao, committed when Corpo
// returns), run again from the start, up to three more times, when it raises
// ENumeracaoOcupada within the first few seconds; any other exception leaves at once,
// nothing written. A row another transaction holds is waited on for a few seconds at
// most (ConsultaBanco::TEsperaCurta): a back office busy with the documents fails Corpo
// soon with EBancoOcupado (ENumeracaoOcupada is one).
void EmTransacao(QSqlDatabase Db, const std::function<void()>& Corpo);

// The highest pre-sale ID of the back office (0 without any).
qint64 MaiorPreVenda(QSqlDatabase Db);
// The highest NUMERO_DAV of the back office read as a number, up to
// MaiorDAVDaRetaguarda (those that are no number, or above it, left out; 0 without any).
qint64 MaiorNumeroDAV(QSqlDatabase Db);
// Whether a DAV of the back office holds Numero (its NUMERO_DAV read as a number).
bool DAVComNumero(QSqlDatabase Db, qint64 Numero);
// A text column (NUMERO_DAV) as a 64-bit number in SQL on Db's engine: NULL where it is not
// 1 to 18 digits (instead of failing the statement on Firebird).
QString ComoNumero(const QSqlDatabase& Db, const QString& Coluna);

}  // namespace NumeracaoDocumento

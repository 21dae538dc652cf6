#pragma once

#include "MovimentoVO.h"

#include <QDate>
#include <QString>
#include <optional>

// The cash movement in the local database (FDataModule->Conexao()): ECF_MOVIMENTO, its
// top-ups (ECF_SUPRIMENTO) and withdrawals (ECF_SANGRIA), its totals, and the lines
// that report it to the back office, appended to the files of the folder "Script" of
// the program folder (created when missing; Windows-1252, CR LF).
//
// The reads join the movement with its shift, desk, operator and printer: a movement
// whose row of one of them is missing is not found. When several movements qualify
// the one with the smallest ID is taken.
class TMovimentoController {
public:
    // Inserts the movement (company, shift, printer, operator, desk, manager, opening
    // date and time, the opening fund as TotalSuprimento, status and Sincronizado) and
    // answers the open movement read back. Failures (a date that is not a date, a
    // database error) raise.
    static std::optional<TMovimentoVO> IniciaMovimento(const TMovimentoVO& Movimento);

    // The open movement ("A" or "T"); Id 0 when none is open; none when the read fails.
    // The totals are those stored; TotalTrocoReal is computed.
    static std::optional<TMovimentoVO> VerificaMovimento();
    // The same, for the callers that act when no movement is open (open one, close the
    // day): a read that fails is never taken as "none" but raises Exception "Não foi
    // possível ler o movimento do caixa: " and the database's message.
    static TMovimentoVO MovimentoAberto();
    // The closed movement ("F") with that Id; Id 0 when there is none.
    static std::optional<TMovimentoVO> VerificaMovimento(int Id);
    // The movement with that Id and status; Id 0 when there is none.
    static std::optional<TMovimentoVO> VerificaMovimento(int Id, const QString& StatusMovimento);
    // The movement with that Id, whatever its status, its totals computed afresh.
    static std::optional<TMovimentoVO> EmiteConferencia(int Id);

    // Computes the movement's totals into Movimento, stores them with its closing date,
    // time and status in one transaction, then appends its line to Movimento.txt.
    // Failures raise (a failure of the file after the update leaves the movement closed).
    static void EncerraMovimento(TMovimentoVO& Movimento);
    // STATUS_MOVIMENTO "T" / "A" on the row Movimento.Id; failures are swallowed.
    static void SaidaTemporaria(const TMovimentoVO& Movimento);
    static void RetornoOperador(const TMovimentoVO& Movimento);

    // Inserts a top-up or a withdrawal (its Id gets the new row's); false on any failure.
    static bool Suprimento(TSuprimentoVO& Suprimento);
    static bool Sangria(TSangriaVO& Sangria);
    // True when no movement was opened on Data; false otherwise or on failure.
    static bool PrimeiroMovimento(const QDate& Data);

    // The integration lines (see the source for their fields). Failures raise.
    static void IntegracaoMovimento(int ID, const TMovimentoVO& Movimento);
    static void IntegracaoSuprimento(int ID, int IdMovimento, const QString& DataSuprimento, Currency Valor);
    static void IntegracaoSangria(int ID, int IdMovimento, const QString& DataSangria, Currency Valor);
};

#pragma once

#include "MovimentoVO.h"

// The amounts declared per payment type when a movement closes (ECF_FECHAMENTO on
// FDataModule->Conexao()) and their lines in the folder "Script".
class TFechamentoController {
public:
    // Inserts ID_ECF_MOVIMENTO, TIPO_PAGAMENTO and VALOR; Fechamento.Id gets the new
    // row's ID. False on any failure.
    static bool GravaFechamento(TFechamentoVO& Fechamento);
    // As GravaFechamento, deleting the rows Anteriores in the same transaction.
    static bool SubstituiFechamento(TFechamentoVO& Fechamento, const QList<int>& Anteriores);
    // Deletes the row with that ID; false when the statement fails.
    static bool ExcluiFechamento(int Id);
    // Append a declared amount's line, or the cancelling line of the stored row Id
    // (nothing when there is no such row), to Fechamento.txt, then hand the file to
    // the back-office export (FCaixa->ExportaParaRetaguarda, kind 3). Failures raise.
    static void IntegracaoFechamento(int Id, const TFechamentoVO& Fecha);
    static void IntegracaoExcluiFechamento(int Id);
};

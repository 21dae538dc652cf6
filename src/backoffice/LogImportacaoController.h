#pragma once

#include <QString>

// The import log (local table LOG_IMPORTACAO on FDataModule->Conexao()): the load
// lines a store operation rejected.
class TLogImportacaoController {
public:
    // Inserts a row with the current date and time and Erro (its first 250
    // characters, control characters and those Windows-1252 lacks written out as
    // "\xNN" or "\u{NNNN}"), then shows the sale screen's indicator; a failure is
    // swallowed (and the indicator stays as it was).
    static void GravaLogImportacao(const QString& Erro);
    // Deletes the row Id; false when the statement failed.
    static bool ExcluirLog(int Id);
    // Deletes every row; false when the statement failed.
    static bool ExcluirTodos();
    // Shows (and animates) or hides the sale screen's indicator, when there is a sale screen.
    static void IndicadorLog(bool Visivel);
};

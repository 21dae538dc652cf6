/*
 * Describes the FICHA_TECNICA table to the common load-record writer, which receives its name,
 * columns and ID lookup.
 */
#include "FichaTecnicaController.h"

#include "RegistroCarga.h"

bool TFichaTecnicaController::ConsultaIdFichaTecnica(int Id)
{
    return ConsultaIdTabela(QStringLiteral("FICHA_TECNICA"), Id);
}

bool TFichaTecnicaController::GravaCargaFichaTecnica(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("FICHA_TECNICA");
    registro.Colunas = QStringList{"ID", "ID_PRODUTO", "DESCRICAO", "ID_PRODUTO_FILHO", "QUANTIDADE"};
    // Passed as a function pointer; this method does not call the lookup itself.
    registro.ConsultaId = &TFichaTecnicaController::ConsultaIdFichaTecnica;
    return GravaRegistroCarga(registro, vTupla);
}

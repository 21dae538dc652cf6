/*
 * Describes the table of component positions to the shared load routine, giving its nine columns
 * in record order and the function that checks an ID, and returns that routine's result unchanged.
 */
#include "ComponentesController.h"

#include "RegistroCarga.h"

bool TComponentesController::ConsultaIdComponentes(int Id)
{
    return ConsultaIdTabela(QStringLiteral("ECF_POSICAO_COMPONENTES"), Id);
}

bool TComponentesController::GravaCargaComponentes(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_POSICAO_COMPONENTES");
    registro.Colunas = QStringList{"ID", "ID_ECF_RESOLUCAO", "NOME", "ALTURA", "LARGURA", "TOPO", "ESQUERDA",
                                   "TAMANHO_FONTE", "TEXTO"};
    registro.ConsultaId = &TComponentesController::ConsultaIdComponentes;
    return GravaRegistroCarga(registro, vTupla);
}

/*
 * Describes the PRODUTO_PROMOCAO table to the shared load routines, which do the look-up and the
 * storing.
 */
#include "ProdutoPromocaoController.h"

#include "RegistroCarga.h"

#include <QStringList>

bool TProdutoPromocaoController::ConsultaIdProdutoPromocao(int Id)
{
    return ConsultaIdTabela(QStringLiteral("PRODUTO_PROMOCAO"), Id);
}

bool TProdutoPromocaoController::GravaCargaProdutoPromocao(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("PRODUTO_PROMOCAO");
    // GravaRegistroCarga gets only this list and the raw record, so the column order must follow
    // the record's fields.
    registro.Colunas = QStringList{"ID",       "ID_PRODUTO",           "DATA_INICIO", "DATA_FIM",
                                   "QUANTIDADE_EM_PROMOCAO", "QUANTIDADE_MAXIMA_CLIENTE", "VALOR"};
    registro.ConsultaId = &TProdutoPromocaoController::ConsultaIdProdutoPromocao;
    return GravaRegistroCarga(registro, vTupla);
}

/*
 * Reads units of measure from the local database and stores those that arrive as load records.
 * Both list methods send their statement to the helper Unidades, which turns rows into value
 * objects, and run it inside NuloEmErro so that a failure becomes an empty optional. Loading takes
 * the other direction: a TRegistroCarga describes the table and its columns, and
 * GravaRegistroCarga does the writing with it.
 */
#include "UnidadeController.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "RegistroCarga.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

Q_LOGGING_CATEGORY(lcUnidade, "pdv.unidade")

// The units of the statement, whose columns are ID, NOME, DESCRICAO, PODE_FRACIONAR.
QList<TUnidadeProdutoVO> Unidades(const QString& Sql, const QVariantList& Valores = {})
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    Executa(q, Sql, Valores);
    QList<TUnidadeProdutoVO> lista;
    // Columns are read by position, so a statement that reorders or drops one of the four would
    // fill the wrong fields without any error.
    while (q.next()) {
        TUnidadeProdutoVO u;
        u.Id = q.value(0).toInt();
        u.Nome = Texto(q.value(1));
        u.Descricao = Texto(q.value(2));
        u.PodeFracionar = Texto(q.value(3));
        lista << u;
    }
    return lista;
}

}  // namespace

std::optional<QList<TUnidadeProdutoVO>> TUnidadeController::TabelaUnidade()
{
    // An empty table still gives an optional that holds a list; only a failed read leaves the
    // optional itself empty, so callers must test it before using the list.
    return ConsultaBanco::NuloEmErro(lcUnidade, "TabelaUnidade", [&]() -> std::optional<QList<TUnidadeProdutoVO>> {
        return Unidades(QStringLiteral("select ID, NOME, DESCRICAO, PODE_FRACIONAR from UNIDADE_PRODUTO order by ID"));
    });
}

std::optional<QList<TUnidadeProdutoVO>> TUnidadeController::UnidadeSPED(const QString& pDataInicial,
                                                                       const QString& pDataFinal)
{
    return ConsultaBanco::NuloEmErro(lcUnidade, "UnidadeSPED", [&]() -> std::optional<QList<TUnidadeProdutoVO>> {
        // The dates are converted inside the lambda so that a bad date ends like a failed read,
        // before any statement runs. They are bound in the order of the two question marks: start,
        // then end.
        const QDate inicial = StrToDate(pDataInicial);
        const QDate final_ = StrToDate(pDataFinal);
        // The distinct products of the period's finished coupons first: their units then
        // come from a few rows, not from every item sold.
        return Unidades(QStringLiteral("select distinct U.ID, U.NOME, U.DESCRICAO, U.PODE_FRACIONAR "
                                       "from (select distinct D.ID_ECF_PRODUTO as ID_VENDIDO from ECF_VENDA_CABECALHO C "
                                       "join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.ID "
                                       "where C.STATUS_VENDA = 'F' and C.DATA_VENDA between ? and ?) V "
                                       "join PRODUTO P on P.ID = V.ID_VENDIDO "
                                       "join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO "
                                       "order by U.ID"),
                        {inicial, final_});
    });
}

bool TUnidadeController::ConsultaIdUnidade(int Id) { return ConsultaIdTabela(QStringLiteral("UNIDADE_PRODUTO"), Id); }

bool TUnidadeController::GravaCargaUnidadeProduto(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("UNIDADE_PRODUTO");
    registro.Colunas = QStringList{"ID", "NOME", "DESCRICAO", "PODE_FRACIONAR"};
    registro.ConsultaId = &TUnidadeController::ConsultaIdUnidade;
    return GravaRegistroCarga(registro, vTupla);
}

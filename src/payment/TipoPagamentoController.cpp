/*
 * Reads payment types from ECF_TIPO_PAGAMENTO on the local connection. The three queries share one
 * column list, kSelecao, and one row reader, Le, and differ only in the clause added after it.
 * Exceptions are logged and become an empty optional, so none derived from std::exception reaches
 * the caller.
 */
#include "TipoPagamentoController.h"

#include "ConsultaBanco.h"

#include <QLoggingCategory>
#include <QSqlQuery>

namespace {

Q_LOGGING_CATEGORY(lcTipoPagamento, "pdv.tipopagamento")

const char* const kSelecao = "select ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, "
                             "GERA_PARCELAS from ECF_TIPO_PAGAMENTO ";

// Fields are taken by position, so kSelecao, these indexes and the member order of
// TTipoPagamentoVO must change together. The query must already stand on a row.
TTipoPagamentoVO Le(const QSqlQuery& Q)
{
    auto texto = [&Q](int i) { return ConsultaBanco::Texto(Q.value(i)); };
    return {Q.value(0).toInt(), texto(1).trimmed(), texto(2), texto(3), texto(4), texto(5), texto(6), texto(7)};
}

}  // namespace

std::optional<TTipoPagamentoVO> TTipoPagamentoController::ConsultaPeloID(int pId)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QLatin1String(kSelecao) + QStringLiteral("where ID = ?"), {pId});
        // A missing ID gives an object and only an error gives nothing, whereas
        // ConsultaPelaDescricao answers nothing in both cases.
        return q.next() ? Le(q) : TTipoPagamentoVO();
    } catch (const std::exception& e) {
        qCWarning(lcTipoPagamento) << "ConsultaPeloID:" << e.what();
        return std::nullopt;
    }
}

std::optional<QList<TTipoPagamentoVO>> TTipoPagamentoController::TabelaTipoPagamento()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QLatin1String(kSelecao) + QStringLiteral("order by DESCRICAO"));
        QList<TTipoPagamentoVO> tipos;
        while (q.next())
            tipos << Le(q);
        // An empty table gives an empty list, which differs from the empty optional of a failure.
        return tipos;
    } catch (const std::exception& e) {
        qCWarning(lcTipoPagamento) << "TabelaTipoPagamento:" << e.what();
        return std::nullopt;
    }
}

std::optional<TTipoPagamentoVO> TTipoPagamentoController::ConsultaPelaDescricao(const QString& pDescricao)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QLatin1String(kSelecao) + QStringLiteral("where DESCRICAO = ") + ConsultaBanco::TextoLivre(),
                               {pDescricao});
        if (q.next())
            return Le(q);
        return std::nullopt;
    } catch (const std::exception& e) {
        qCWarning(lcTipoPagamento) << "ConsultaPelaDescricao:" << e.what();
        return std::nullopt;
    }
}

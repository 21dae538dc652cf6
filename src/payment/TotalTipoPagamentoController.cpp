/*
 * Counts the rows of ECF_TOTAL_TIPO_PGTO on the local connection; an exception is logged and, like
 * a result without a row, comes back as 1 instead of 0.
 */
#include "TotalTipoPagamentoController.h"

#include "ConsultaBanco.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTotalTipoPagamento, "pdv.totaltipopagamento")

int TTotalTipoPagamentoController::QuantidadeRegistroTabela()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("SELECT count(*) as TOTAL from ECF_TOTAL_TIPO_PGTO"));
        return q.next() ? q.value(0).toInt() : 1;
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "QuantidadeRegistroTabela:" << e.what();
        return 1;
    }
}

/*
 * Keeps the declared amounts by payment type in ECF_FECHAMENTO and reports them through lines
 * appended to Fechamento.txt. The storing methods catch standard exceptions, log them and answer
 * false, while the two integration methods let them reach the caller. Each integration line is
 * written before the export is asked for. The exclusion line is built from the stored row, so it
 * must be written before that row is deleted.
 */
#include "FechamentoController.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Globais.h"
#include "LinhaIntegracao.h"
#include "Relogio.h"
#include "UCaixa.h"

#include <QLoggingCategory>
#include <QSqlQuery>

namespace {

Q_LOGGING_CATEGORY(lcFechamento, "pdv.fechamento")

// The key of the declared-amount lines glued to the desk name: "E…X…S<Id>D<yyyy-mm-dd>H<hh:nn:ss>".
QString ChaveCaixa(int Id)
{
    // One clock reading serves both parts: two readings around midnight could join the old date to
    // the new time.
    const QDateTime agora = Agora();
    return LinhaIntegracao::Chave(Id) + u'D' + agora.toString(QStringLiteral("yyyy-MM-dd")) + u'H' +
           agora.toString(QStringLiteral("hh:mm:ss")) + gConfiguracao.NomeCaixa;
}

void Exporta()
{
    // Without the sale screen no export is started here, though the line is already appended by
    // then.
    if (FCaixa)
        FCaixa->ExportaParaRetaguarda(QStringLiteral("Fechamento.txt"), 3);
}

}  // namespace

bool TFechamentoController::GravaFechamento(TFechamentoVO& Fechamento)
{
    try {
        // Id changes only when the insert succeeds; the amount is bound as text, not as a double.
        Fechamento.Id = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
            QStringLiteral("insert into ECF_FECHAMENTO (ID_ECF_MOVIMENTO, TIPO_PAGAMENTO, VALOR) values (?, ?, ?)"),
            {Fechamento.IdMovimento, Fechamento.TipoPagamento, Fechamento.Valor.ToString()});
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcFechamento) << "GravaFechamento:" << e.what();
        return false;
    }
}

bool TFechamentoController::SubstituiFechamento(TFechamentoVO& Fechamento, const QList<int>& Anteriores)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        ConsultaBanco::TTransacao t(db);
        {
            // The inner block ends the query's life before the insert and the confirmation. An
            // empty list deletes nothing and leaves a plain insert.
            QSqlQuery q(db);
            for (int id : Anteriores)
                ConsultaBanco::Executa(q, QStringLiteral("delete from ECF_FECHAMENTO where ID = ?"), {id});
        }
        // GravaFechamento turns its exceptions into false, so this test is what keeps the
        // deletions from being confirmed without the new row.
        if (!GravaFechamento(Fechamento))
            return false;
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcFechamento) << "SubstituiFechamento:" << e.what();
        return false;
    }
}

bool TFechamentoController::ExcluiFechamento(int Id)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("delete from ECF_FECHAMENTO where ID = ?"), {Id});
        // True means the delete raised nothing, not that a row had this Id.
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcFechamento) << "ExcluiFechamento:" << e.what();
        return false;
    }
}

// FECHAMENTO, key and desk name, Id, movement, payment type, amount.
void TFechamentoController::IntegracaoFechamento(int Id, const TFechamentoVO& Fecha)
{
    LinhaIntegracao::Acrescenta(QStringLiteral("Fechamento.txt"),
                                {QStringLiteral("FECHAMENTO"), ChaveCaixa(Id), QString::number(Id),
                                 QString::number(Fecha.IdMovimento), Fecha.TipoPagamento,
                                 LinhaIntegracao::Numero(Fecha.Valor)});
    Exporta();
}

// EXCLUIFECHAMENTO, key and desk name, then the stored row's ID, movement, payment
// type and amount.
void TFechamentoController::IntegracaoExcluiFechamento(int Id)
{
    QSqlQuery q(ConsultaBanco::Local());
    // Set before the query runs, so that VALOR is not fetched through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("select ID, ID_ECF_MOVIMENTO, TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO where ID = ?"),
                           {Id});
    // A row already gone leaves no line and starts no export.
    if (!q.next())
        return;
    LinhaIntegracao::Acrescenta(QStringLiteral("Fechamento.txt"),
                                {QStringLiteral("EXCLUIFECHAMENTO"), ChaveCaixa(Id), q.value(0).toString(),
                                 q.value(1).toString(), q.value(2).toString(),
                                 LinhaIntegracao::Numero(ConsultaBanco::Moeda(q.value(3)))});
    Exporta();
}

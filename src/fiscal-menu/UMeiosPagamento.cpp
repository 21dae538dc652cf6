/*
 * Rebuilds the table M_PAGAMENTOS from two views whenever the screen is created, then prints the
 * chosen period when the user confirms. The report thus follows a rebuild made at opening, not at
 * confirmation.
 */
#include "UMeiosPagamento.h"

#include "ConsultaBanco.h"
#include "UPAF.h"

#include <QLineEdit>
#include <QSqlQuery>

TFMeiosPagamento::TFMeiosPagamento(QWidget* Parent) : TFTelaPeriodo(QStringLiteral("UMeiosPagamento"), Parent)
{
    setObjectName(QStringLiteral("FMeiosPagamento"));
    setWindowTitle(QStringLiteral("Meios de Pagamento"));
    RecriaMeiosPagamento();
}

void TFMeiosPagamento::RecriaMeiosPagamento()
{
    QSqlDatabase db = ConsultaBanco::Local();
    // The delete and both fills are confirmed together at the end; an exception on the way skips
    // that confirmation.
    ConsultaBanco::TTransacao transacao(db);
    QSqlQuery q(db);
    // High precision makes Qt hand numbers over as text, so the totals reach Moeda without passing
    // through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("delete from M_PAGAMENTOS"));
    const QString insere = QStringLiteral("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, "
                                          "HASH_INCREMENTO) values (?, ?, ?, ?, 0)");
    // Inserts need their own query, because q is still walking its result.
    QSqlQuery ins(db);
    ConsultaBanco::Executa(q, QStringLiteral("select DATA_ACUMULADO, DESCRICAO, TOTAL from VIEW_MEIOS_PAGAMENTO "
                                             "where DESCRICAO not in ('SUPRIMENTO', 'SANGRIA') order by DATA_ACUMULADO, DESCRICAO"));
    while (q.next())
        ConsultaBanco::Executa(ins, insere,
                               {q.value(0), ConsultaBanco::Texto(q.value(1)), QStringLiteral("CF"),
                                ConsultaBanco::Moeda(q.value(2)).ToString()});
    // Each invoice goes in as "DINHEIRO" with type "NF"; the sales above keep their own
    // description with type "CF".
    ConsultaBanco::Executa(q, QStringLiteral("select DATA_EMISSAO, TOTAL_NF from VIEW_MEIOS_PAGAMENTO_NFE order by DATA_EMISSAO"));
    while (q.next())
        ConsultaBanco::Executa(ins, insere,
                               {q.value(0), QStringLiteral("DINHEIRO"), QStringLiteral("NF"),
                                ConsultaBanco::Moeda(q.value(1)).ToString()});
    UPAF::MeiosPagamentoReconstruidos();
    transacao.Confirma();
}

void TFMeiosPagamento::Confirma()
{
    UPAF::ImprimeMeiosPagamento(mkeDataIni->text(), mkeDataFim->text());
    LigaTimerCargaMovimento();
}

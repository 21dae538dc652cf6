// The copy of a stored sale as a manual invoice (NOTA_FISCAL_CABECALHO and _DETALHE).

#include "VendaController.h"

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "VendaInterno.h"

#include <QSqlRecord>

using namespace VendaInterno;
using ConsultaBanco::Executa;
using ConsultaBanco::TTransacao;

// The invoice's rows take their IDs from the inserts; the whole copy is one
// transaction, so a failure leaves no part of it.
void TVendaController::GRAVANOTAMANUAL(const QString& IDVENDAC, const QString& IDVENDAD, const QString& NUMERO,
                                       const QString& HORAEMISSAO, const QString& DATAEMISAO)
{
    // The items are found by the header's ID below, so IDVENDAD plays no part in the copy.
    Q_UNUSED(IDVENDAD);
    const int idVenda = StrToInt(IDVENDAC);
    const QDate emissao = StrToDate(DATAEMISAO);

    QSqlDatabase db = ConsultaBanco::Local();
    TTransacao t(db);
    QSqlQuery q(db);
    // Has to be set before the statement runs: the driver can then hand numeric columns over as
    // text, and the amounts reach the insert without passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ID, CFOP, BASE_ICMS, ICMS_OUTRAS, ICMS, ISSQN, VALOR_FINAL, VALOR_VENDA, PIS, "
                           "TAXA_ACRESCIMO, ACRESCIMO, COFINS, DESCONTO, ID_CLIENTE, DESCONTO_ITENS, STATUS_VENDA, "
                           "ID_ECF_MOVIMENTO, TAXA_DESCONTO from ECF_VENDA_CABECALHO where ID = ?"),
            {idVenda});
    if (!q.next())
        throw Exception(QStringLiteral("Venda %1 não encontrada").arg(idVenda));
    // The row is copied out of the query, since q is closed here and used again for the items
    // while valor goes on reading these columns.
    const QSqlRecord venda = q.record();
    q.finish();
    auto valor = [&venda](const char* Coluna) { return venda.value(QLatin1String(Coluna)); };
    const int cfop = valor("CFOP").toInt();
    const int cliente = valor("ID_CLIENTE").toInt();

    // Values are bound by position and the literals in between take none: 'D' follows the hour, 0
    // fills IPI and ACRESCIMO_ITENS, '2' fills TIPO_NOTA. A column added in the middle therefore
    // shifts the binding of those after it. A sale without a customer (NULL reads as 0) goes to
    // customer 4, a STATUS_VENDA other than "C" gives CANCELADA "N", and ID_ECF is filled from
    // ID_ECF_MOVIMENTO.
    const int idNota = ConsultaBanco::InsereComId(
        db,
        QStringLiteral("insert into NOTA_FISCAL_CABECALHO (ID_ECF_FUNCIONARIO, ID_CLIENTE, CFOP, NUMERO, "
                       "DATA_EMISSAO, HORA_EMISSAO, SERIE, TOTAL_PRODUTOS, TOTAL_NF, BASE_ICMS, ICMS, ICMS_OUTRAS, "
                       "ISSQN, PIS, COFINS, IPI, TAXA_ACRESCIMO, ACRESCIMO, ACRESCIMO_ITENS, TAXA_DESCONTO, DESCONTO, "
                       "DESCONTO_ITENS, CANCELADA, TIPO_NOTA, ID_ECF, DESC_PG, DESC_NF) values (?, ?, ?, ?, ?, ?, "
                       "'D', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?, '2', ?, '', '')"),
        {gIdOperador, cliente < 1 ? 4 : cliente, cfop, NUMERO, emissao, HORAEMISSAO, valor("VALOR_VENDA"),
         valor("VALOR_FINAL"), valor("BASE_ICMS"), valor("ICMS"), valor("ICMS_OUTRAS"), valor("ISSQN"), valor("PIS"),
         valor("COFINS"), valor("TAXA_ACRESCIMO"), valor("ACRESCIMO"), valor("TAXA_DESCONTO"), valor("DESCONTO"),
         valor("DESCONTO_ITENS"),
         valor("STATUS_VENDA").toString() == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("N"),
         valor("ID_ECF_MOVIMENTO").isNull() ? QString() : valor("ID_ECF_MOVIMENTO").toString()});

    // The inserts need a query of their own, because q is still stepping through the items when
    // they run.
    QSqlQuery insercao(db);
    q.finish();
    // The order of these columns must match the insert below from its third column on, since the
    // values are handed over by index and not by name. ICMS_NAO_TRIBUTADO, the ninth, lands in
    // ICMS_OUTRAS.
    Executa(q,
            QStringLiteral("select ID_ECF_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, BASE_ICMS, TAXA_ICMS, "
                           "ICMS, ICMS_NAO_TRIBUTADO, ICMS_ISENTO, TAXA_DESCONTO, DESCONTO, TAXA_ISSQN, ISSQN, TAXA_PIS, "
                           "TAXA_COFINS, COFINS, TAXA_ACRESCIMO, CANCELADO, CST, ECF_ICMS_ST from ECF_VENDA_DETALHE "
                           "where ID_ECF_VENDA_CABECALHO = ? order by ID"),
            {idVenda});
    while (q.next()) {
        QVariantList valores{idNota, cfop};
        // The 21 selected columns plus idNota and cfop make the insert's 23 placeholders; each
        // item gets the header's CFOP.
        for (int coluna = 0; coluna < 21; ++coluna)
            valores << q.value(coluna);
        Executa(insercao,
                QStringLiteral("insert into NOTA_FISCAL_DETALHE (ID_NF_CABECALHO, CFOP, ID_PRODUTO, ITEM, QUANTIDADE, "
                               "VALOR_UNITARIO, VALOR_TOTAL, BASE_ICMS, TAXA_ICMS, ICMS, ICMS_OUTRAS, ICMS_ISENTO, "
                               "TAXA_DESCONTO, DESCONTO, TAXA_ISSQN, ISSQN, TAXA_PIS, TAXA_COFINS, COFINS, TAXA_ACRESCIMO, "
                               "CANCELADO, CST, ECF_ICMS_ST, MOVIMENTA_ESTOQUE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                valores);
    }
    q.finish();
    // Also reached when the sale has no items, in which case the header is stored alone.
    t.Confirma();
}

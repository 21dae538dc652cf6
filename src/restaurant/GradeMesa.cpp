/*
 * Sets up the restaurant lists and fills their cells, keeping a value behind each shown text.
 * Celula and CelulaMoeda store that value under Qt::UserRole, and Moeda reads it back, so sums do
 * not depend on the formatted text. CarregaAlteracoes and AcrescimoAlteracoes agree on column
 * positions: the sign is in column 0 and the amount in column 2, so a change of order must be made
 * in both.
 */
#include "GradeMesa.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

void TLinhasAlternadas::initStyleOption(QStyleOptionViewItem* Opcao, const QModelIndex& Indice) const
{
    QStyledItemDelegate::initStyleOption(Opcao, Indice);
    // A background set by the model wins over the stripes.
    if (!Indice.data(Qt::BackgroundRole).isValid())
        Opcao->backgroundBrush = Indice.row() % 2 == 0 ? QBrush(FCor) : QBrush(Qt::white);
    if (Opcao->state & QStyle::State_Selected)
        Opcao->font.setBold(true);
}

namespace GradeMesa {

void Prepara(QTableView* Grade, QStandardItemModel* Modelo)
{
    Grade->setModel(Modelo);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
}

QStandardItem* Celula(const QString& Texto, const QVariant& Valor)
{
    auto* c = new QStandardItem(Texto);
    c->setData(Valor.isNull() ? QVariant(Texto) : Valor, Qt::UserRole);
    return c;
}

QStandardItem* CelulaMoeda(Currency Valor)
{
    // The raw integer keeps the amount exact: 12.50 is stored as 125000.
    auto* c = Celula(FormatCurr(QStringLiteral("#,##0.00"), Valor), QVariant::fromValue(Valor.Raw()));
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

Currency Moeda(const QStandardItem* Celula)
{
    // A missing cell counts as zero, so callers may pass the result of item() unchecked.
    return Celula ? Currency::FromRaw(Celula->data(Qt::UserRole).toLongLong()) : Currency();
}

void CarregaAlteracoes(QStandardItemModel* Lista, const QVariant& IdItem)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The left join keeps a change whose CODIGO matches no product.
    ConsultaBanco::Executa(q, QStringLiteral("select A.ID, A.TIPO, P.DESCRICAO, A.VALOR from TBADICIONAIS A left join "
                                             "TBPRODUTO P on P.CODIGO = A.CODIGO where A.IDITEM = ? order by A.ID"),
                           {IdItem});
    while (q.next()) {
        const bool retirada = ConsultaBanco::Texto(q.value(1)) == QLatin1String("E");
        QList<QStandardItem*> r = {Celula(retirada ? QStringLiteral("-") : QStringLiteral("+")),
                                   Celula(ConsultaBanco::Texto(q.value(2))), CelulaMoeda(ConsultaBanco::Moeda(q.value(3))),
                                   Celula(QString::number(q.value(0).toInt()), q.value(0).toInt())};
        if (retirada)
            for (QStandardItem* c : r)
                c->setForeground(Qt::red);
        // The model takes ownership of the cells. Rows are added after those already in Lista, so
        // a caller that reloads must empty it first.
        Lista->appendRow(r);
    }
}

Currency AcrescimoAlteracoes(const QStandardItemModel* Lista)
{
    Currency soma;
    for (int r = 0; r < Lista->rowCount(); ++r)
        if (Lista->item(r, 0)->text() == QLatin1String("+"))
            soma += Moeda(Lista->item(r, 2));
    return soma;
}

}  // namespace GradeMesa

#include "GradeMesa.h"

#include "Formatacao.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

void TLinhasAlternadas::initStyleOption(QStyleOptionViewItem* Opcao, const QModelIndex& Indice) const
{
    QStyledItemDelegate::initStyleOption(Opcao, Indice);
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
    auto* c = Celula(FormatCurr(QStringLiteral("#,##0.00"), Valor), QVariant::fromValue(Valor.Raw()));
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

Currency Moeda(const QStandardItem* Celula)
{
    return Celula ? Currency::FromRaw(Celula->data(Qt::UserRole).toLongLong()) : Currency();
}

}  // namespace GradeMesa

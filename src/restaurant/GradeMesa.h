#pragma once

#include "Currency.h"

#include <QColor>
#include <QStyledItemDelegate>

class QStandardItem;
class QStandardItemModel;
class QTableView;

// The look of the restaurant screens' lists: odd rows (the first, third ...) in Cor,
// the others white, the selected row bold.
class TLinhasAlternadas : public QStyledItemDelegate {
public:
    TLinhasAlternadas(const QColor& Cor, QObject* Parent) : QStyledItemDelegate(Parent), FCor(Cor) {}
    void initStyleOption(QStyleOptionViewItem* Opcao, const QModelIndex& Indice) const override;

private:
    QColor FCor;
};

namespace GradeMesa {

// A read-only list of whole rows over Modelo, one row selectable at a time.
void Prepara(QTableView* Grade, QStandardItemModel* Modelo);
// A cell showing Texto that keeps Valor under Qt::UserRole (Texto when Valor is null).
QStandardItem* Celula(const QString& Texto, const QVariant& Valor = QVariant());
// A cell showing an amount as "#,##0.00", keeping its ten-thousandths under Qt::UserRole.
QStandardItem* CelulaMoeda(Currency Valor);
// The amount of a cell made by CelulaMoeda.
Currency Moeda(const QStandardItem* Celula);
// Fills Lista (TIPO, DESCRICAO, ACRESCIMO, ID) with the changes of the order line IdItem
// (TBADICIONAIS with the ingredient's description): TIPO "-" for a removal (in red)
// and "+" otherwise, ACRESCIMO its VALOR.
void CarregaAlteracoes(QStandardItemModel* Lista, const QVariant& IdItem);
// Sum of ACRESCIMO of the "+" rows of such a list.
Currency AcrescimoAlteracoes(const QStandardItemModel* Lista);

}  // namespace GradeMesa

/*
 * Gives a grid a delegate that fills every cell's background itself, from the row's parity and the
 * selection, then leaves the text to Qt.
 */
#include "GradeConsulta.h"

#include "Cores.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class TCoresGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Pintor, const QStyleOptionViewItem& Opcao, const QModelIndex& Indice) const override
    {
        QStyleOptionViewItem o(Opcao);
        initStyleOption(&o, Indice);
        const bool selecionada = o.state & QStyle::State_Selected;
        // Records count from 1: the first row is odd.
        const QColor fundo = selecionada ? ColorToRGB(0xFFC488) : (Indice.row() % 2 == 0 ? ColorToRGB(0xFFF3E8) : QColor(Qt::white));
        Pintor->fillRect(o.rect, fundo);
        // The flag is already saved in selecionada; left set, the style would paint its own
        // highlight over the fill.
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = fundo;
        o.palette.setColor(QPalette::Text, Qt::black);
        o.font.setBold(selecionada);
        QStyledItemDelegate::paint(Pintor, o, Indice);
    }
};

}  // namespace

void AplicaCoresGrade(QTableView& Grade)
{
    // A view does not own its delegate; the parent deletes it.
    Grade.setItemDelegate(new TCoresGrade(&Grade));
    Grade.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

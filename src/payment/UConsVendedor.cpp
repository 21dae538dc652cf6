/*
 * Lists the names of ECF_FUNCIONARIO in a table over a two-column model and ends as accepted or
 * rejected from the keyboard. The constructor builds the grid, the model and the count label and
 * then loads the rows, so the list is filled before the window is shown. Keys pressed in the grid
 * go through the event filter first and those that reach the dialog through keyPressEvent; both
 * use the same Esc handler. The chosen row is not stored: what the caller gets is the dialog's
 * result.
 */
#include "UConsVendedor.h"

#include "ConsultaBanco.h"
#include "EntradaQt.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

TFrmConsVendedor* FrmConsVendedor = nullptr;

namespace {

// The selected cell filled blue and drawn in bold; the others in their row's band.
class TDelegateVendedor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell without calling the base class, so the style's own highlight and focus
    // frame do not appear over the colours chosen here.
    void paint(QPainter* Pintor, const QStyleOptionViewItem& Opcao, const QModelIndex& Indice) const override
    {
        QStyleOptionViewItem o(Opcao);
        // Fills the copy with the cell's text and font from the model; the option received is
        // const and carries no text yet.
        initStyleOption(&o, Indice);
        const bool selecionada = o.state & QStyle::State_Selected;
        Pintor->fillRect(o.rect, selecionada ? QColor(136, 196, 255) : TFrmConsVendedor::CorLinha(Indice.row()));
        QFont fonte = o.font;
        fonte.setBold(selecionada);
        // The painter is shared with the other cells, so the bold font and the pen are undone
        // after the text.
        Pintor->save();
        Pintor->setFont(fonte);
        Pintor->setPen(Qt::black);
        Pintor->drawText(o.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        Pintor->restore();
    }
};

}  // namespace

TFrmConsVendedor::TFrmConsVendedor(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmConsVendedor"));
    setWindowTitle(QStringLiteral("Consuta de Operadores / Vendedores"));
    resize(480, 360);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of its delegate; having the grid as parent is what frees
    // it.
    DBGrid1->setItemDelegate(new TDelegateVendedor(DBGrid1));
    DBGrid1->installEventFilter(this);
    QFont titulo = DBGrid1->horizontalHeader()->font();
    titulo.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titulo);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(DBGrid1);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    layout->addWidget(Panel1);
    cdsVendedor = new QStandardItemModel(0, 2, this);
    cdsVendedor->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("NOME")});
    DBGrid1->setModel(cdsVendedor);
    // Hidden after setModel, since the header has no section 0 before the model gives it one.
    DBGrid1->setColumnHidden(0, true);
    CarregaVendedores();
}

TFrmConsVendedor::~TFrmConsVendedor()
{
    // Compared first, so that destroying another instance leaves the registered lookup in place.
    if (FrmConsVendedor == this)
        FrmConsVendedor = nullptr;
}

// Linha counts from 0, so record 1 is row 0 and 0 % 2 == 0 gives light blue; record 2 is row 1 and
// comes out white.
QColor TFrmConsVendedor::CorLinha(int Linha) { return Linha % 2 == 0 ? QColor(232, 243, 255) : QColor(Qt::white); }

void TFrmConsVendedor::CarregaVendedores()
{
    // Only the rows go; clear() would drop the header labels too.
    cdsVendedor->removeRows(0, cdsVendedor->rowCount());
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("SELECT ID,NOME FROM ECF_FUNCIONARIO ORDER BY NOME"));
    while (q.next()) {
        auto* id = new QStandardItem(QString::number(q.value(0).toInt()));
        auto* nome = new QStandardItem(ConsultaBanco::Texto(q.value(1)).left(70));
        cdsVendedor->appendRow({id, nome});
    }
    // Column 1, since column 0 is hidden. An empty list is left with no current row.
    if (cdsVendedor->rowCount() > 0)
        DBGrid1->setCurrentIndex(cdsVendedor->index(0, 1));
    Panel1->setText(QString::number(cdsVendedor->rowCount()) + QStringLiteral(" - Registros Encontrados..."));
}

void TFrmConsVendedor::FormShow() { DBGrid1->setFocus(); }

void TFrmConsVendedor::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

bool TFrmConsVendedor::DBGrid1KeyDown(int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    // With an empty list Enter is still taken, but the dialog stays open.
    if (cdsVendedor->rowCount() > 0)
        accept();
    return true;
}

bool TFrmConsVendedor::FormKeyDown(int Key)
{
    if (Key != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

void TFrmConsVendedor::keyPressEvent(QKeyEvent* Evento)
try {
    if (FormKeyDown(Evento->key()))
        return;
    // Enter never presses a default button here.
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFrmConsVendedor::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == DBGrid1 && Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (DBGrid1KeyDown(tecla) || FormKeyDown(tecla))
            return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the event counts as handled, so the grid does not process it as well.
    return true;
}

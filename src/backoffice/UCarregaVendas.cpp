/*
 * Lists the pending pre-sales with their payment form, lets the operator filter and tick them, and
 * hands the ticked IDs to the sale screen. Preenche loads Tabela at each show; the grid looks at
 * it through the proxy Filtro, so ticks written through the proxy land in Tabela as "S" or "N" in
 * the SEL column. btnConfirmarClick turns the ticks into gListaPreVendas and its companion
 * globals, closes the window and then switches CheckBox1 of FCaixa to start the load. The globals
 * must be complete before that switch.
 */
#include "UCarregaVendas.h"

#include "ConsultaBanco.h"
#include "Currency.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "EntradaQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>

using ConsultaBanco::Moeda;
using ConsultaBanco::Texto;

namespace {

// Serves both as the first entry of the combo box and as the text ComboBox1Click compares with to
// lift the filter.
const QString Todas = QStringLiteral("TODAS");

// Odd records in light blue, even ones in white, black text; the current cell in a
// stronger blue, bold; SEL as a check box frame inset 2 pixels.
class TDesenhoLinhas : public QStyledItemDelegate {
public:
    TDesenhoLinhas(int ColunaSel, QObject* Dono) : QStyledItemDelegate(Dono), FColunaSel(ColunaSel) {}
    void paint(QPainter* Pintor, const QStyleOptionViewItem& Opcao, const QModelIndex& Indice) const override
    {
        const bool selecionada = Opcao.state & QStyle::State_Selected;
        Pintor->save();
        // Selection wins over the stripes. Rows count from 0, so record 1 is row 0 and gets the
        // light blue. The row is that of the proxy, so the stripes still alternate when a filter
        // hides records.
        Pintor->fillRect(Opcao.rect, selecionada                ? QColor(0x88, 0xC4, 0xFF)
                                     : Indice.row() % 2 == 0 ? QColor(0xE8, 0xF3, 0xFF)
                                                              : QColor(Qt::white));
        // The box is only painted from the cell's text, "S" being ticked; no widget sits in the
        // cell, and the value changes through GridDblClick or ckTodosClick.
        if (Indice.column() == FColunaSel) {
            QStyleOptionButton caixa;
            caixa.rect = Opcao.rect.adjusted(2, 2, -2, -2);
            caixa.state = QStyle::State_Enabled |
                          (Indice.data().toString() == QLatin1String("S") ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawControl(QStyle::CE_CheckBox, &caixa, Pintor);
        } else {
            QFont fonte = Opcao.font;
            fonte.setBold(selecionada);
            Pintor->setFont(fonte);
            Pintor->setPen(Qt::black);
            // Cells without an alignment of their own, which are all but the value, are drawn left
            // and vertically centred.
            const QVariant alinhamento = Indice.data(Qt::TextAlignmentRole);
            Pintor->drawText(Opcao.rect.adjusted(2, 0, -2, 0),
                             alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter),
                             Indice.data().toString());
        }
        // Undoes the font and pen set above, as the view goes on painting other cells with the
        // same painter.
        Pintor->restore();
    }

private:
    int FColunaSel;
};

}  // namespace

TFrmCarregaVendas::TFrmCarregaVendas(QWidget* Parent)
    : QDialog(Parent), Tabela(new QStandardItemModel(0, 8, this)), Filtro(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("FrmCarregaVendas"));
    setWindowTitle(QStringLiteral("Importa Venda dos DAVs Emitidos em Lote"));
    resize(760, 460);
    Tabela->setHorizontalHeaderLabels({QStringLiteral("DATA"), QStringLiteral("DAV"), QStringLiteral("CLIENTE"),
                                       QStringLiteral("FPGTO"), QStringLiteral("FORMA DE PAGAMENTO"),
                                       QStringLiteral("VALOR"), QStringLiteral("TPFORMA"), QStringLiteral("SEL")});
    // The head of SEL holds the check box that ticks all.
    Tabela->setHeaderData(cSel, Qt::Horizontal, QString(), Qt::DisplayRole);
    Filtro->setSourceModel(Tabela);
    // The filter text is matched against the payment form's description, not its code.
    Filtro->setFilterKeyColumn(cDescForma);
    lblRegistros = new QLabel(QStringLiteral("0 - Registros"), this);
    lblRegistros->setObjectName(QStringLiteral("lblRegistros"));
    lblFiltro = new QLabel(QStringLiteral("Filtro Por Forma de Pagamento"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Filtro);
    Grid->setItemDelegate(new TDesenhoLinhas(cSel, Grid));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The visible columns add up to 80 + 60 + 250 + 170 + 90 + 40 = 690 pixels, which fits the 740
    // of the grid. Widening a column beyond that would push SEL out of reach.
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->verticalHeader()->hide();
    Grid->hideColumn(cFpgto);
    Grid->hideColumn(cTpForma);
    Grid->setColumnWidth(cData, 80);
    Grid->setColumnWidth(cDav, 60);
    Grid->setColumnWidth(cCliente, 250);
    Grid->setColumnWidth(cDescForma, 170);
    Grid->setColumnWidth(cValor, 90);
    Grid->setColumnWidth(cSel, 40);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Being a child of the header, the box is drawn over it and uses its coordinates.
    ckTodos = new QCheckBox(Grid->horizontalHeader());
    ckTodos->setObjectName(QStringLiteral("ckTodos"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    for (QPushButton* b : {btnConfirmar, btnCancela})
        b->setAutoDefault(false);

    lblRegistros->setGeometry(10, 8, 400, 22);
    lblFiltro->setGeometry(420, 8, 330, 18);
    ComboBox1->setGeometry(420, 28, 330, 24);
    Grid->setGeometry(10, 60, 740, 340);
    btnConfirmar->setGeometry(520, 412, 112, 32);
    btnCancela->setGeometry(638, 412, 112, 32);
    // The header check box sits over the SEL column's head.
    const QHeaderView* cabeca = Grid->horizontalHeader();
    // Hidden columns take no width, so SEL starts at 80 + 60 + 250 + 170 + 90 = 650 and the box at
    // 662.
    ckTodos->setGeometry(cabeca->sectionViewportPosition(cSel) + 12, 2, 18, 18);
    Liga(Grid->horizontalHeader(), &QHeaderView::geometriesChanged, ckTodos, [this] {
        ckTodos->move(Grid->horizontalHeader()->sectionViewportPosition(cSel) + 12, 2);
    });

    // The activated signal comes only from a choice by the user, not from clear, addItem or
    // setCurrentIndex. Preenche can thus rebuild the list without filtering at each step, and
    // calls the handler itself.
    Liga(ComboBox1, &QComboBox::activated, this, &TFrmCarregaVendas::ComboBox1Click);
    Liga(ckTodos, &QCheckBox::clicked, this, &TFrmCarregaVendas::ckTodosClick);
    Liga(Grid, &QTableView::doubleClicked, this, &TFrmCarregaVendas::GridDblClick);
    Liga(btnConfirmar, &QPushButton::clicked, this, &TFrmCarregaVendas::btnConfirmarClick);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmCarregaVendas::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // Reads everything again, so ticks from an earlier showing are gone.
    Preenche();
} catch (...) {
    FalhaNaEntrada();
}

void TFrmCarregaVendas::Preenche()
{
    Tabela->removeRows(0, Tabela->rowCount());
    ComboBox1->clear();
    ComboBox1->addItem(Todas);
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("select DESCRICAO from TBFORMAPGTO order by DESCRICAO"));
    while (q.next())
        ComboBox1->addItem(Texto(q.value(0)).trimmed());
    // Releases the first result before the same query object is used for the pre-sales.
    q.finish();
    ComboBox1->setCurrentIndex(0);
    // Back to no filter before the rows arrive, so the first row selected below is the first of
    // the whole list.
    ComboBox1Click();

    // The inner join leaves out a pre-sale whose FPGTO has no match in TBFORMAPGTO.
    ConsultaBanco::Executa(
        q,
        QStringLiteral("select P.DATA_PV, P.ID, P.NOME_DESTINATARIO, P.FPGTO, F.DESCRICAO, P.VALOR, P.DESCONTO, "
                       "P.ACRESCIMO from PRE_VENDA_CABECALHO P join TBFORMAPGTO F on F.ID = P.FPGTO "
                       "where P.SITUACAO = ? order by P.DATA_PV, P.ID"),
        {QStringLiteral("P")});
    while (q.next()) {
        // The amount shown is net: a VALOR of 100.00 with DESCONTO 10.00 and ACRESCIMO 5.00 gives
        // 95.00.
        const Currency valor = Moeda(q.value(5)) - Moeda(q.value(6)) + Moeda(q.value(7));
        auto* celulaValor = new QStandardItem(FormatCurr(QStringLiteral("#,##0.00"), valor));
        celulaValor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps the amount as a number beside its formatted text.
        celulaValor->setData(valor.ToDouble(), Qt::UserRole);
        // The order must follow the header labels. The pre-sale's ID goes under DAV, where
        // btnConfirmarClick picks it up, and FPGTO fills both hidden columns. Each row starts
        // unticked.
        Tabela->appendRow({new QStandardItem(Texto(q.value(0))), new QStandardItem(Texto(q.value(1))),
                           new QStandardItem(Texto(q.value(2)).trimmed()), new QStandardItem(Texto(q.value(3))),
                           new QStandardItem(Texto(q.value(4)).trimmed()), celulaValor,
                           new QStandardItem(Texto(q.value(3))), new QStandardItem(QStringLiteral("N"))});
    }
    if (Filtro->rowCount() > 0)
        Grid->setCurrentIndex(Filtro->index(0, cDav));
    // Counts the source table, so the figure covers all loaded records whatever the filter.
    lblRegistros->setText(QString::number(Tabela->rowCount()) + QStringLiteral(" - Registros Encontrados..."));
}

void TFrmCarregaVendas::ComboBox1Click()
{
    const QString forma = ComboBox1->currentText();
    // An empty expression matches every row. Otherwise the form's name is escaped, so that
    // brackets or dots in it count as plain characters, and tied to the start only: "CARTAO" also
    // shows "CARTAO DEBITO".
    Filtro->setFilterRegularExpression(forma == Todas ? QRegularExpression()
                                                      : QRegularExpression(u'^' + QRegularExpression::escape(forma)));
    Grid->viewport()->update();
}

void TFrmCarregaVendas::ckTodosClick()
{
    const QString sel = ckTodos->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Runs over the proxy, so only the rows the filter shows are changed; hidden ones keep their
    // tick. Writing SEL cannot alter the set of rows during the loop, because the filter looks at
    // another column.
    for (int l = 0; l < Filtro->rowCount(); ++l)
        Filtro->setData(Filtro->index(l, cSel), sel);
    if (Filtro->rowCount() > 0)
        Grid->setCurrentIndex(Filtro->index(0, cDav));
}

void TFrmCarregaVendas::GridDblClick()
{
    const QModelIndex atual = Grid->currentIndex();
    if (!atual.isValid())
        return;
    // A double click on any cell of the row switches its tick, not just one on SEL. The proxy
    // passes the new value on to Tabela.
    const QModelIndex sel = Filtro->index(atual.row(), cSel);
    Filtro->setData(sel, sel.data().toString() == QLatin1String("N") ? QStringLiteral("S") : QStringLiteral("N"));
}

void TFrmCarregaVendas::btnConfirmarClick()
{
    // With nothing loaded, confirming changes no global and leaves the window open.
    if (Tabela->rowCount() == 0)
        return;
    gLoteEmAndamento = true;
    // The documents' discounts and surcharges go to the sale loaded from them.
    gUsaDescontoCarregado = 1;
    // Starts from an empty list, so IDs of an earlier batch are not loaded again.
    gListaPreVendas = QStringList();
    // Only rows shown by the current filter are collected: with three ticked and one of them
    // filtered out, two IDs are handed over, in grid order.
    for (int l = 0; l < Filtro->rowCount(); ++l)
        if (Filtro->index(l, cSel).data().toString() == QLatin1String("S")) {
            gVendaDePreVendas = 1;
            gListaPreVendas << Filtro->index(l, cDav).data().toString();
        }
    if (Filtro->rowCount() > 0)
        Grid->setCurrentIndex(Filtro->index(0, cDav));
    // The window goes away before the sale screen is set to work.
    close();
    if (!FCaixa)
        return;
    FCaixa->panelMenuOperacoes->hide();
    // The menu that opened this screen closed the back office; the load needs it.
    const bool conecta = FDataModule && !FDataModule->ConexaoBalcao().isOpen() && FDataModule->ConectaBalcao();
    // Unchecked first, so that a box left checked by an earlier hand-over fires again.
    FCaixa->CheckBox1->setChecked(false);
    FCaixa->CheckBox1->setChecked(true);
    // Closes the connection only when this method opened it; one that was already open is left to
    // its owner.
    if (conecta)
        FDataModule->ConexaoBalcao().close();
}

void TFrmCarregaVendas::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F12:
        // Both keys go through their buttons, so keyboard and mouse take the same path.
        btnConfirmar->click();
        return;
    case Qt::Key_Escape:
        btnCancela->click();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

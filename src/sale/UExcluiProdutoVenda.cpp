/*
 * Searches the sale in progress for an item by its number, lists the matches and lets the operator
 * confirm one row. Enter in the search box reaches eventFilter, which runs Localiza; that refills
 * the grid and enables or disables the confirm button from the row count. F12 and plain Delete in
 * the grid both click btnConfirma, so its enabled state governs them too. The code here only reads
 * the sale's items: after an accept the caller takes the number from ItemEscolhido, which reads
 * the grid, so the dialog must still exist then.
 */
#include "UExcluiProdutoVenda.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UCaixa.h"
#include "VendaVO.h"
#include "EntradaQt.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

TFExcluiProdutoVenda::TFExcluiProdutoVenda(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FExcluiProdutoVenda"));
    setWindowTitle(QStringLiteral("Localiza Produto da Venda para Exclusão"));
    setFixedSize(824, 257);
    GridPrincipal = new QTableWidget(0, 6, this);
    GridPrincipal->setObjectName(QStringLiteral("GridPrincipal"));
    GridPrincipal->setHorizontalHeaderLabels({QStringLiteral("Nº Item"), QStringLiteral("GTIN"), QStringLiteral("Descrição"),
                                              QStringLiteral("Qtde."), QStringLiteral("Val. Unitário"),
                                              QStringLiteral("Val. Total")});
    GridPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPrincipal->setAlternatingRowColors(true);
    GridPrincipal->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Keys meant for the grid pass through eventFilter first, which gives Escape and Delete their
    // own meaning there before the table sees them.
    GridPrincipal->installEventFilter(this);
    EditLocaliza = new QLineEdit(this);
    EditLocaliza->setObjectName(QStringLiteral("EditLocaliza"));
    EditLocaliza->installEventFilter(this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(GridPrincipal, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Localiza Produto:"), this), 1, 0);
    g->addWidget(EditLocaliza, 1, 1);
    g->addWidget(btnConfirma, 1, 2);
    g->addWidget(btnCancela, 1, 3);
    g->addWidget(Label2, 2, 0, 1, 4);
}

// FCaixa may be null, so it is tested before use. The catch keeps exceptions from leaving the
// handler, since Qt does not support throwing through its event loop.
void TFExcluiProdutoVenda::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    if (FCaixa)
        FCaixa->PegaConfiguracao();
    EditLocaliza->setFocus();
} catch (...) {
    FalhaNaEntrada();
}

void TFExcluiProdutoVenda::Localiza()
{
    const QString texto = EditLocaliza->text().trimmed();
    if (texto.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Digite o codigo de barras ou\rItem do Cupom ou\rCódigo da balança ou\r"
                                           "Código interno ou\rID do Produto."));
        return;
    }
    // With UltimaExclusao at 4 any non-blank text passes. Otherwise one character outside 0 to 9
    // ends the search, so "12a", "1.5" and "-3" are refused. The return comes before the grid is
    // cleared, so a refused text leaves the previous list in place.
    if (gConfiguracao.UltimaExclusao != 4) {
        for (QChar c : texto)
            if (c < u'0' || c > u'9') {
                Dialogs::Informacao(
                    QStringLiteral("Para pesquisar GTIN, BALANCA, ITEM ou ID,\rdigite apenas números."));
                return;
            }
    }
    GridPrincipal->setRowCount(0);
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The item number compared as text, so any typed text is only a value.
    if (q.prepare(QStringLiteral("select D.ITEM, P.GTIN, P.NOME, D.QUANTIDADE, D.VALOR_UNITARIO, D.VALOR_TOTAL "
                                 "from ECF_VENDA_DETALHE D join PRODUTO P on P.ID = D.ID_ECF_PRODUTO "
                                 "where D.CANCELADO = 'N' and D.ID_ECF_VENDA_CABECALHO = ? "
                                 "and cast(D.ITEM as varchar(20)) = ? order by D.ID"))) {
        q.addBindValue(gVendaCabecalho.Id);
        // Equality is on characters, so "7" matches item 7 but "07" does not.
        q.addBindValue(texto);
        if (q.exec()) {
            while (q.next()) {
                const int linha = GridPrincipal->rowCount();
                GridPrincipal->insertRow(linha);
                const QStringList valores = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                             FormatFloat(QStringLiteral("#,##0.000"), q.value(3).toDouble()),
                                             FormatFloat(QStringLiteral("#,##0.00"), q.value(4).toDouble()),
                                             FormatFloat(QStringLiteral("#,##0.00"), q.value(5).toDouble())};
                for (int c = 0; c < valores.size(); ++c)
                    GridPrincipal->setItem(linha, c, new QTableWidgetItem(valores[c]));
            }
        }
    }
    // A failed prepare or exec arrives here with n at 0, just like a search without matches.
    const int n = GridPrincipal->rowCount();
    Label2->setText(FormatFloat(QStringLiteral("#,##0"), n) + QStringLiteral(" produtos localizados."));
    btnConfirma->setEnabled(n > 0);
    if (n > 0) {
        // Makes row 0 the current row, which ItemEscolhido reads. With 3 matches the grid takes
        // the focus so that a row can be chosen; with 1 there is nothing to choose and the confirm
        // button takes it.
        GridPrincipal->selectRow(0);
        if (n >= 2)
            GridPrincipal->setFocus();
        else
            btnConfirma->setFocus();
    }
}

int TFExcluiProdutoVenda::ItemEscolhido() const
{
    // currentRow is -1 when no cell is current, and the first row then stands in. The empty check
    // has to precede item(), which returns null for a missing cell.
    const int linha = GridPrincipal->currentRow() >= 0 ? GridPrincipal->currentRow() : 0;
    if (GridPrincipal->rowCount() == 0)
        return 0;
    return GridPrincipal->item(linha, 0)->text().toInt();
}

void TFExcluiProdutoVenda::keyPressEvent(QKeyEvent* Evento)
try {
    // click() does nothing on a disabled button, so F12 after a search without matches leaves the
    // dialog open.
    if (Evento->key() == Qt::Key_F12) {
        btnConfirma->click();
        return;
    }
    if (Evento->key() == Qt::Key_Escape) {
        btnCancela->click();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFExcluiProdutoVenda::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    // Returning true consumes Enter; passed on, it would reach QDialog, which presses its default
    // button.
    if (Objeto == EditLocaliza && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        Localiza();
        return true;
    }
    if (Objeto == GridPrincipal) {
        // Escape in the grid only steps back to the search box; a second press there reaches
        // keyPressEvent and cancels.
        if (k->key() == Qt::Key_Escape) {
            EditLocaliza->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (k->modifiers() & Qt::ControlModifier)
                Dialogs::Informacao(QStringLiteral("Pressione somente a tecla delete."));
            else
                btnConfirma->click();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

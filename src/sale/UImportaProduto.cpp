/*
 * Finds products by name or GTIN and hands the chosen one to the sale, NF or NFC-e screen named by
 * QuemChamou. Localiza turns the text and the configuration into one query and fills the grid,
 * whose cells hold a raw value beside the displayed text. Sorting and Confirma's price check use
 * that raw value, so formatting never affects them. A text placed in EditLocaliza before the
 * dialog is shown is searched at once. The grid, the select list and the column constants share
 * one order and must change together.
 */
#include "UImportaProduto.h"

#include "UNotaFiscal.h"
#include "uNFCe.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "UCaixa.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// A cell that sorts by its value (numbers as numbers), whatever its text.
class TCelula : public QTableWidgetItem {
public:
    // The displayed text and the sort value are stored apart, the latter under Qt::UserRole.
    TCelula(const QString& Texto, const QVariant& Valor) : QTableWidgetItem(Texto) { setData(Qt::UserRole, Valor); }
    bool operator<(const QTableWidgetItem& Outra) const override
    {
        const QVariant a = data(Qt::UserRole), b = Outra.data(Qt::UserRole);
        // Compared as text, 100 would come before 20; as doubles, 20 comes first. Localiza stores
        // one kind of value per column, so testing the left cell is enough.
        if (a.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return a.toString() < b.toString();
    }
};

}  // namespace

TFImportaProduto::TFImportaProduto(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FImportaProduto"));
    setWindowTitle(QStringLiteral("Localiza Produto"));
    setFixedSize(923, 364);
    lblCabecalho = new QLabel(this);
    lblCabecalho->setStyleSheet(QStringLiteral("font: bold 20px \"Calibri\";"));
    GridPrincipal = new QTableWidget(0, cColunas, this);
    GridPrincipal->setObjectName(QStringLiteral("GridPrincipal"));
    GridPrincipal->setHorizontalHeaderLabels(
        {QStringLiteral("Descrição da Mercadoria ou Serviço"), QStringLiteral("Unidade"), QStringLiteral("Valor Unitário"),
         QStringLiteral("Qtde. Estoque"), QStringLiteral("DESCRICAO_PDV"), QStringLiteral("IPPT"), QStringLiteral("IAT"),
         QStringLiteral("Situação Tributária"), QStringLiteral("GTIN"), QStringLiteral("Código Interno"),
         QStringLiteral("Estoque Mínimo"), QStringLiteral("Estoque Máximo")});
    // These columns are hidden but still needed: the heading reads cDescricaoPDV and Confirma
    // reads cGTIN from them.
    for (int c = cDescricaoPDV; c < cColunas; ++c)
        GridPrincipal->setColumnHidden(c, true);
    GridPrincipal->setColumnWidth(cDescricao, 444);
    GridPrincipal->setColumnWidth(cUnidade, 62);
    GridPrincipal->setColumnWidth(cValorVenda, 112);
    GridPrincipal->setColumnWidth(cEstoque, 122);
    GridPrincipal->setFixedHeight(gTouch == QLatin1String("S") ? 150 : 242);
    GridPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPrincipal->setAlternatingRowColors(true);
    GridPrincipal->installEventFilter(this);
    // The header click is handled by OrdenaColuna and not by the table's own sorting, which would
    // also move rows while Localiza fills them.
    Liga(GridPrincipal->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFImportaProduto::OrdenaColuna);
    // Keeps the heading in step with the current row, whether a key, the mouse or code moves it.
    Liga(GridPrincipal, &QTableWidget::currentCellChanged, this, [this] { MostraCabecalho(); });
    lblQuantidade = new QLabel(this);
    cbEstoque = new QCheckBox(QStringLiteral("Apenas Itens com Estoque"), this);
    // Changing the stock filter repeats the search at once. Localiza(1) leaves the focus alone, so
    // it is moved to the list here.
    Liga(cbEstoque, &QCheckBox::toggled, this, [this] {
        Localiza(1);
        GridPrincipal->setFocus();
    });
    EditLocaliza = new QLineEdit(this);
    EditLocaliza->setObjectName(QStringLiteral("EditLocaliza"));
    EditLocaliza->installEventFilter(this);
    JanelaVenda::Maiusculas(EditLocaliza);
    btnLocaliza = new QPushButton(QStringLiteral("F2 - Localiza"), this);
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnLocaliza, &QPushButton::clicked, this, [this] { Localiza(1); });
    Liga(btnConfirma, &QPushButton::clicked, this, &TFImportaProduto::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(lblCabecalho, 0, 0, 1, 5);
    g->addWidget(GridPrincipal, 1, 0, 1, 5);
    g->addWidget(lblQuantidade, 2, 0, 1, 3);
    g->addWidget(cbEstoque, 2, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Procura por:"), this), 3, 0);
    g->addWidget(EditLocaliza, 3, 1);
    g->addWidget(btnLocaliza, 3, 2);
    g->addWidget(btnConfirma, 3, 3);
    g->addWidget(btnCancela, 3, 4);
    JanelaVenda::AplicaCorJanelasInternas(*this);
}

TFImportaProduto::~TFImportaProduto()
{
    // Closing in any way gives the sale screen's code field the focus back.
    if (FCaixa && QuemChamou != QLatin1String("NF") && QuemChamou != QLatin1String("NFCE"))
        FCaixa->editCodigo->setFocus();
}

void TFImportaProduto::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

// Runs on each show event. An empty entry starts no search, so the product table is not loaded
// just by opening the dialog.
void TFImportaProduto::FormShow()
{
    if (!EditLocaliza->text().isEmpty())
        Localiza(2);
}

// Tipo 2 is the search made on showing and may move the focus to the list; the other calls pass 1
// and leave the focus where it is. If the statement fails to prepare or run, the previous rows
// remain.
void TFImportaProduto::Localiza(int Tipo)
{
    const QString texto = EditLocaliza->text();
    // PesquisaParte "1" matches from the beginning, so ARROZ gives "ARROZ%"; other values match
    // anywhere, with "%ARROZ%".
    const QString padrao = gConfiguracao.PesquisaParte == QLatin1String("1") ? texto + u'%' : u'%' + texto + u'%';
    // The GTIN is searched when ValidaInteiro accepts the first seven characters, whatever follows
    // them. PesquisaParte "2" turns this off, and even a text of digits is then looked for in the
    // name.
    const bool porGTIN = gConfiguracao.PesquisaParte != QLatin1String("2") && Biblioteca::ValidaInteiro(texto.left(7));
    // The pattern may be longer than the column it is compared with.
    QString condicao = (porGTIN ? QStringLiteral("P.GTIN like ") : QStringLiteral("P.NOME like ")) + JanelaVenda::PadraoLike();
    // A search by GTIN ignores the box, so a scanned or typed code finds its product even with no
    // stock.
    if (!porGTIN && cbEstoque->isChecked())
        condicao += QStringLiteral(" and P.QTD_ESTOQUE > 0");
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The inner join leaves out a product whose unit has no row in UNIDADE_PRODUTO. The order of
    // the selected columns is the order of the grid columns.
    if (!q.prepare(QStringLiteral("select P.DESCRICAO, U.NOME, P.VALOR_VENDA, P.QTD_ESTOQUE, P.DESCRICAO_PDV, P.IPPT, "
                                  "P.IAT, P.ECF_ICMS_ST, P.GTIN, P.CODIGO_INTERNO, P.ESTOQUE_MIN, P.ESTOQUE_MAX "
                                  "from PRODUTO P join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO where ") +
                   condicao + QStringLiteral(" order by P.NOME")))
        return;
    q.addBindValue(padrao);
    if (!q.exec())
        return;
    // With sorting on, setting a cell could move its row, and the remaining cells would land in
    // another product's row.
    GridPrincipal->setSortingEnabled(false);
    GridPrincipal->setRowCount(0);
    // The rows are again in the query's order, so the next header click has to start with
    // ascending whatever column was sorted before.
    FColunaOrdem = -1;
    while (q.next()) {
        const int linha = GridPrincipal->rowCount();
        GridPrincipal->insertRow(linha);
        for (int c = 0; c < cColunas; ++c) {
            const QVariant v = q.value(c);
            const bool numero = c == cValorVenda || c == cEstoque || c == cEstoqueMin || c == cEstoqueMax;
            // A null or non-numeric value becomes 0, so a product without a price is listed but
            // later refused by Confirma.
            const double n = v.toString().toDouble();
            const QString mostrado = c == cValorVenda ? FormatFloat(QStringLiteral("#,###,###,##0.00"), n)
                                     : numero         ? FloatToStr(n)
                                                      : v.toString();
            // Numeric columns keep the double as sort value; the others keep their text.
            GridPrincipal->setItem(linha, c, new TCelula(mostrado, numero ? QVariant(n) : QVariant(v.toString())));
        }
    }
    const int n = GridPrincipal->rowCount();
    lblQuantidade->setText(FormatFloat(QStringLiteral("#,##0"), n) + QStringLiteral(" produtos localizados."));
    if (n > 0)
        GridPrincipal->selectRow(0);
    // Called directly as well, so the heading is also right when the current cell did not change
    // or the list is empty.
    MostraCabecalho();
    // A name search on opening goes straight to the results, ready for arrows and Enter. With no
    // result, or with a GTIN, the focus stays so the text can be corrected.
    if (Tipo == 2 && !porGTIN && n > 0)
        GridPrincipal->setFocus();
}

void TFImportaProduto::MostraCabecalho()
{
    const int linha = GridPrincipal->currentRow();
    // The current-cell signal can arrive while the grid is being emptied or filled, when there is
    // no row or its cells are not set yet.
    if (linha < 0 || !GridPrincipal->item(linha, cDescricaoPDV)) {
        lblCabecalho->clear();
        return;
    }
    lblCabecalho->setText(GridPrincipal->item(linha, cDescricaoPDV)->text() + QStringLiteral("   ") +
                          GridPrincipal->item(linha, cValorVenda)->text());
}

void TFImportaProduto::OrdenaColuna(int Coluna)
{
    if (GridPrincipal->rowCount() == 0)
        return;
    // Another column starts ascending and the same one alternates: after a search, clicks on
    // columns 2, 2, 3 give ascending, descending, ascending. FAscendente must be computed before
    // FColunaOrdem is replaced.
    FAscendente = Coluna != FColunaOrdem || !FAscendente;
    FColunaOrdem = Coluna;
    GridPrincipal->sortItems(Coluna, FAscendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Sorting moves the formerly current product with its row, so the selection is put back on the
    // first line.
    GridPrincipal->selectRow(0);
}

// Checks the row before writing to any screen; both refusals return without accept(), so the
// dialog stays open for another choice. The target is chosen by QuemChamou, and any value other
// than "NF" or "NFCE" means the sale screen.
void TFImportaProduto::Confirma()
{
    const int linha = GridPrincipal->currentRow() >= 0 ? GridPrincipal->currentRow() : 0;
    if (GridPrincipal->rowCount() == 0) {
        Dialogs::Informacao(QStringLiteral("Não produto para importação!"));
        EditLocaliza->setFocus();
        return;
    }
    // Reads the stored double, because the displayed price has thousands separators that would not
    // convert back. Null prices arrive here as 0 and are refused too.
    if (GridPrincipal->item(linha, cValorVenda)->data(Qt::UserRole).toDouble() <= 0) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com valor zerado ou negativo."));
        return;
    }
    if (QuemChamou == QLatin1String("NF")) {
        if (FNotaFiscal) {
            FNotaFiscal->editCodigo->setText(GridPrincipal->item(linha, cGTIN)->text());
            // The NF screen also receives the unit price, as a number; the other two receive only
            // the GTIN.
            FNotaFiscal->DefineUnitario(GridPrincipal->item(linha, cValorVenda)->data(Qt::UserRole).toDouble());
        }
    } else if (QuemChamou == QLatin1String("NFCE")) {
        // The NFC-e screen reads the chosen product from its own code field.
        if (FormNFCe)
            FormNFCe->eCodigo->setText(GridPrincipal->item(linha, cGTIN)->text());
    } else if (FCaixa && gEstadoTerminal >= 0 && gEstadoTerminal <= 2)
        FCaixa->editCodigo->setText(GridPrincipal->item(linha, cGTIN)->text());
    accept();
}

// Serves keys that reach the dialog itself, for instance from a button, and also F2 and F12 passed
// on by the event filter.
void TFImportaProduto::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F2:
        Localiza(1);
        return;
    case Qt::Key_F12:
        Confirma();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

bool TFImportaProduto::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    // Consumed after the call, since a key the child ignores would reach keyPressEvent again and
    // repeat the search or confirmation.
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F12) {
        keyPressEvent(k);
        return true;
    }
    if (Objeto == EditLocaliza) {
        // Enter here searches and must not reach QDialog, whose default button it would press. The
        // focus stays in the text, and Up or Down moves to the list.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Localiza(1);
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            GridPrincipal->setFocus();
            return true;
        }
    } else if (Objeto == GridPrincipal) {
        // In the list Enter means confirm, unlike in the search text.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Confirma();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

/*
 * Shows the components recorded for a product and searches for products that are not among them
 * yet. F2 in the product field fills gridProdutos, and a change of current row there reloads
 * gridFicha through CarregaFicha. F2 in the component field or the Localizar button fills
 * gridComponentes, leaving out what the current product already has. Products and recipes come
 * from the back-office database and unit names from the local one. The queries here only read, and
 * confirming just accepts the dialog.
 */
#include "UFichaTecnica.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "EntradaQt.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// A read-only grid that selects one whole row at a time. The view does not take ownership of
// Modelo, whose parent is the dialog.
QTableView* Grade(QWidget* Pai, QStandardItemModel* Modelo, const char* Nome)
{
    auto* g = new QTableView(Pai);
    g->setObjectName(QLatin1String(Nome));
    g->setModel(Modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The unit names the till loaded, by ID.
QString NomeUnidade(const QVariant& Id)
{
    // A null ID skips the query and, like an ID without a row, gives an empty name.
    if (Id.isNull())
        return {};
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select NOME from UNIDADE_PRODUTO where ID = ?"), {Id});
    return q.next() ? ConsultaBanco::Texto(q.value(0)) : QString();
}

}  // namespace

TFFichaTecnica::TFFichaTecnica(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FFichaTecnica"));
    setWindowTitle(QStringLiteral("Tabela Índice Técnico de Produção"));
    FFichaTecnica = this;

    editProduto = new QLineEdit(this);
    editComponente = new QLineEdit(this);
    for (QLineEdit* e : {editProduto, editComponente}) {
        e->installEventFilter(this);
        // textEdited fires for typing but not for setText, so the correction below does not
        // trigger itself.
        Liga(e, &QLineEdit::textEdited, e, [e](const QString& Texto) {
            if (Texto != Texto.toUpper()) {
                // setText moves the cursor to the end; restoring it lets the user type in the
                // middle of a word.
                const int cursor = e->cursorPosition();
                e->setText(Texto.toUpper());
                e->setCursorPosition(cursor);
            }
        });
    }
    Produtos = new QStandardItemModel(0, 4, this);
    Produtos->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Unidade"),
                                         QStringLiteral("VALOR_VENDA")});
    Ficha = new QStandardItemModel(0, 3, this);
    Ficha->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantidade")});
    Componentes = new QStandardItemModel(0, 3, this);
    Componentes->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Unidade")});
    gridProdutos = Grade(this, Produtos, "gridProdutos");
    gridFicha = Grade(this, Ficha, "gridFicha");
    gridComponentes = Grade(this, Componentes, "gridComponentes");
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    editQuantidade = new QDoubleSpinBox(this);
    // The Brazilian format uses a decimal comma, so one and a quarter reads 1,250 with the three
    // decimals.
    editQuantidade->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    editQuantidade->setDecimals(3);
    editQuantidade->setMaximum(999999.999);
    btnConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Produto:"), this), 0, 0);
    g->addWidget(editProduto, 0, 1, 1, 2);
    g->addWidget(gridProdutos, 1, 0, 1, 3);
    g->addWidget(gridFicha, 2, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Componente:"), this), 3, 0);
    g->addWidget(editComponente, 3, 1);
    g->addWidget(btnLocalizar, 3, 2);
    g->addWidget(gridComponentes, 4, 0, 1, 2);
    g->addWidget(editQuantidade, 4, 2);
    g->addWidget(btnConfirma, 5, 1);
    g->addWidget(btnCancela, 5, 2);

    // setModel installs a new selection model, so this connection must come after Grade has run. A
    // row of -1 arrives when nothing is current.
    Liga(gridProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Atual) { CarregaFicha(Atual.row()); });
    Liga(btnLocalizar, &QPushButton::clicked, this, &TFFichaTecnica::PesquisaComponente);
    Liga(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    editProduto->setFocus();
}

TFFichaTecnica::~TFFichaTecnica()
{
    // An older instance closing must not clear the pointer of a newer one.
    if (FFichaTecnica == this)
        FFichaTecnica = nullptr;
}

QString TFFichaTecnica::Padrao(const QString& Texto)
{
    const QString t = Texto.toUpper();
    // With PesquisaParte 1, PAR becomes PAR% and matches only the beginning of a name; otherwise
    // %PAR% matches anywhere. Empty text gives a pattern that matches every name.
    return gConfiguracao.PesquisaParte == QLatin1String("1") ? t + u'%' : u'%' + t + u'%';
}

void TFFichaTecnica::PesquisaProduto()
{
    QSqlQuery q(ConsultaBanco::Balcao());
    // Set before the query runs, it asks the driver for numbers as text, which avoids rounding
    // decimals through a double on the way to Moeda.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID, NOME, ID_UNIDADE_PRODUTO, VALOR_VENDA from PRODUTO "
                                          "where NOME like ? order by NOME"),
                           {Padrao(editProduto->text())});
    // The old rows go only after the query has run, so an exception from it leaves both lists as
    // they were.
    Produtos->removeRows(0, Produtos->rowCount());
    Ficha->removeRows(0, Ficha->rowCount());
    while (q.next())
        Produtos->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(ConsultaBanco::Texto(q.value(1))),
                             new QStandardItem(NomeUnidade(q.value(2))),
                             new QStandardItem(FormatCurr(QStringLiteral("#,##0.00"), ConsultaBanco::Moeda(q.value(3))))});
    gridProdutos->setFocus();
    // Making the first row current fires currentRowChanged, and CarregaFicha then fills the second
    // grid. With no match it stays empty.
    if (Produtos->rowCount() > 0)
        gridProdutos->setCurrentIndex(Produtos->index(0, 0));
}

void TFFichaTecnica::CarregaFicha(int Linha)
{
    Ficha->removeRows(0, Ficha->rowCount());
    // The previous product's rows are already gone here, so an invalid row shows an empty recipe.
    if (Linha < 0 || Linha >= Produtos->rowCount())
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID_PRODUTO_FILHO, DESCRICAO, QUANTIDADE from FICHA_TECNICA "
                                          "where ID_PRODUTO = ? order by ID"),
                           {Produtos->item(Linha, 0)->text().toInt()});
    while (q.next())
        Ficha->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(ConsultaBanco::Texto(q.value(1))),
                          new QStandardItem(FormatFloat(QStringLiteral("0.000"), ConsultaBanco::Numero(q.value(2))))});
}

void TFFichaTecnica::PesquisaComponente()
{
    const QModelIndex atual = gridProdutos->currentIndex();
    const int produto = atual.isValid() ? Produtos->item(atual.row(), 0)->text().toInt() : 0;
    QSqlQuery q(ConsultaBanco::Balcao());
    // The not-null test matters: in SQL, ID not in (3, null) is never true, so a single null
    // component would empty the whole result. With components 3 and 8, just those two are left out
    // of the matches.
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID, NOME, ID_UNIDADE_PRODUTO from PRODUTO where NOME like ? and ID not in "
                                          "(select ID_PRODUTO_FILHO from FICHA_TECNICA where ID_PRODUTO = ? and "
                                          "ID_PRODUTO_FILHO is not null) order by NOME"),
                           {Padrao(editComponente->text()), produto});
    Componentes->removeRows(0, Componentes->rowCount());
    while (q.next())
        Componentes->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(ConsultaBanco::Texto(q.value(1))),
                                new QStandardItem(NomeUnidade(q.value(2)))});
    editComponente->setFocus();
}

bool TFFichaTecnica::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_F2) {
        if (Objeto == editProduto) {
            PesquisaProduto();
            // True consumes the key, so the field does not handle F2 as well; the failure path
            // below does the same.
            return true;
        }
        if (Objeto == editComponente) {
            PesquisaComponente();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFFichaTecnica::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        accept();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TFFichaTecnica::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        JanelaVenda::AplicaCorJanelasInternas(*this);
        // Each return to the window puts the typing position back in the product field.
        editProduto->setFocus();
    }
} catch (...) {
    FalhaNaEntrada();
}

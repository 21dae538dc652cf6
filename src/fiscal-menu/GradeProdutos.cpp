/*
 * Lets the user search products and tick several of them, keeping the ticked Ids in a list apart
 * from the grid rows. Editing the search text or changing the filter rebuilds the model from the
 * local database, and the rebuild draws the ticks from that list, so a product ticked under one
 * search stays picked while another search hides it. Clicks on the tick column go through
 * MarcaLinha, which changes the cell and the list together.
 */
#include "GradeProdutos.h"

#include "ConsultaBanco.h"
#include "UConfigConexao.h"
#include "EntradaQt.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Positions in the model: the header labels and the append order in ConsultaProduto must follow
// them.
enum { colSel, colGTIN, colDescricao, colCodigoInterno, colId };
}

TGradeProdutos::TGradeProdutos(const QString& ColunaCodigo, bool Decrescente, QWidget* Parent)
    : QWidget(Parent), FColunaCodigo(ColunaCodigo), FDecrescente(Decrescente)
{
    rdgFiltrarPor = new TRadioGroup(QStringLiteral("Filtrar por"), {QStringLiteral("Código"), QStringLiteral("Produto")}, 2, this);
    rdgFiltrarPor->setObjectName(QStringLiteral("rdgFiltrarPor"));
    rdgFiltrarPor->SetItemIndex(0);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    Produtos = new QStandardItemModel(0, 5, this);
    Produtos->setHorizontalHeaderLabels(
        {QStringLiteral("Sel"), QStringLiteral("GTIN"), QStringLiteral("Descrição"), QStringLiteral("Codigo Interno"), QStringLiteral("Id")});
    dbgFiltroProduto = new QTableView(this);
    dbgFiltroProduto->setObjectName(QStringLiteral("dbgFiltroProduto"));
    dbgFiltroProduto->setModel(Produtos);
    // Hidden but still in the model, where IdLinha reads it.
    dbgFiltroProduto->setColumnHidden(colId, true);
    dbgFiltroProduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgFiltroProduto->verticalHeader()->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(rdgFiltrarPor);
    l->addWidget(edtPesquisa);
    l->addWidget(dbgFiltroProduto);

    // textEdited fires on user edits, not on clear(), so the filter handler and Reinicia call
    // ConsultaProduto themselves.
    Liga(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& Texto) { ConsultaProduto(Texto); });
    Liga(rdgFiltrarPor, &TRadioGroup::Click, this, [this] {
        edtPesquisa->clear();
        ConsultaProduto();
    });
    Liga(dbgFiltroProduto, &QTableView::clicked, this, [this](const QModelIndex& Indice) {
        if (Indice.column() == colSel)
            MarcaLinha(Indice.row());
    });
}

void TGradeProdutos::ConsultaProduto(const QString& Texto)
{
    QString sql = QStringLiteral("select ID, GTIN, CODIGO_INTERNO, DESCRICAO_PDV from PRODUTO");
    QVariantList valores;
    if (!Texto.isEmpty()) {
        sql += rdgFiltrarPor->ItemIndex() == 0 ? QStringLiteral(" where ") + FColunaCodigo + QStringLiteral(" like ?")
                                               : QStringLiteral(" where DESCRICAO_PDV like ?");
        // Typing 789 under "Código" binds 789% against FColunaCodigo.
        valores << Texto + u'%';
    }
    sql += FDecrescente ? QStringLiteral(" order by DESCRICAO_PDV desc") : QStringLiteral(" order by ID");
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, sql, valores);
    // Emptied only after the select has run, so a query that raises leaves the old rows in place.
    Produtos->removeRows(0, Produtos->rowCount());
    while (q.next()) {
        const int id = q.value(0).toInt();
        QList<QStandardItem*> linha;
        auto* sel = new QStandardItem;
        // Ticked only through MarcaLinha, so the view's own check toggle stays off.
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        sel->setData(FSelecionados.contains(id) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        // Value 3 goes before value 2 because the grid shows the description ahead of the internal
        // code, the reverse of the select.
        linha << sel << new QStandardItem(ConsultaBanco::Texto(q.value(1)).left(14))
              << new QStandardItem(ConsultaBanco::Texto(q.value(3)).left(30)) << new QStandardItem(ConsultaBanco::Texto(q.value(2)))
              << new QStandardItem(QString::number(id));
        Produtos->appendRow(linha);
    }
}

// Linha must be an existing row; MarcaLinha checks the range before it calls this.
int TGradeProdutos::IdLinha(int Linha) const
{
    return Produtos->item(Linha, colId)->text().toInt();
}

void TGradeProdutos::MarcaLinha(int Linha)
{
    if (Linha < 0 || Linha >= Produtos->rowCount())
        return;
    QStandardItem* sel = Produtos->item(Linha, colSel);
    const int id = IdLinha(Linha);
    if (sel->checkState() == Qt::Checked) {
        sel->setData(Qt::Unchecked, Qt::CheckStateRole);
        FSelecionados.removeAll(id);
    } else {
        sel->setData(Qt::Checked, Qt::CheckStateRole);
        if (!FSelecionados.contains(id))
            FSelecionados.append(id);
    }
}

// Gives an empty text when nothing is picked.
QString TGradeProdutos::CodigosSelecionados() const
{
    QStringList codigos;
    for (int id : FSelecionados)
        codigos << u'\'' + QString::number(id) + u'\'';
    return codigos.join(u',');
}

// Leaves the picked list alone: unless LimpaSelecionados is called first, the refilled grid shows
// the old ticks again.
void TGradeProdutos::Reinicia()
{
    rdgFiltrarPor->SetItemIndex(0);
    edtPesquisa->clear();
    edtPesquisa->setFocus();
    ConsultaProduto();
}

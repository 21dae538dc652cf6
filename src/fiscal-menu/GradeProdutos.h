#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QTableView;
class TRadioGroup;

// The product picker of the stock and PAF-registers screens: the grid
// dbgFiltroProduto over an in-memory list of products (Sel drawn as a check box,
// GTIN, Descrição, Codigo Interno, the hidden Id), the filter kind rdgFiltrarPor
// ("Código", "Produto") and the search box edtPesquisa. Clicking the Sel cell of a
// product ticks it and appends its Id to the picked list, clicking it again unticks
// it and drops the Id. The search texts reach the database as bound LIKE patterns.
class TGradeProdutos : public QWidget {
public:
    // ColunaCodigo: the column the filter "Código" searches by its start (a fixed
    // name: CODIGO_INTERNO or GTIN); Decrescente: the grid by DESCRICAO_PDV descending.
    TGradeProdutos(const QString& ColunaCodigo, bool Decrescente, QWidget* Parent = nullptr);

    TRadioGroup* rdgFiltrarPor;
    QLineEdit* edtPesquisa;
    QTableView* dbgFiltroProduto;
    QStandardItemModel* Produtos;

    // Refills the grid with every product (Texto empty) or with those whose code or
    // description (by the filter kind) begins with Texto; ticks follow the picked list.
    void ConsultaProduto(const QString& Texto = QString());
    // Ticks or unticks the product of the row.
    void MarcaLinha(int Linha);
    // The picked Ids in the order picked.
    const QList<int>& Selecionados() const { return FSelecionados; }
    // The picked Ids each in single quotes, separated by "," ("'12','15','31'").
    QString CodigosSelecionados() const;
    void LimpaSelecionados() { FSelecionados.clear(); }
    // Back to the filter "Código" with an empty, focused search box and every product.
    void Reinicia();
    // The Id of the grid row.
    int IdLinha(int Linha) const;

private:
    QString FColunaCodigo;
    bool FDecrescente;
    QList<int> FSelecionados;
};

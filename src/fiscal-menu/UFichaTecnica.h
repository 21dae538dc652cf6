#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Tabela Índice Técnico de Produção": looks up the technical sheet of a back-office
// product. F2 in editProduto lists the products whose NOME matches (gridProdutos:
// "Código", "Nome", "Unidade", VALOR_VENDA); moving to a product lists its sheet
// (gridFicha: "Código", "Descrição", "Quantidade"); F2 in editComponente or
// "Localizar" lists the products not yet in that sheet (gridComponentes). The search
// texts go in capitals as bound LIKE patterns: the text and "%" when the
// configuration's PesquisaParte is "1", else "%", the text and "%". The quantity field
// is shown only (the sheets are kept in the back office). "&Confirma (F12)" and
// "Ca&ncela (ESC)" close; the screen frees itself and clears FFichaTecnica.
class TFFichaTecnica : public QDialog {
public:
    explicit TFFichaTecnica(QWidget* Parent = nullptr);
    ~TFFichaTecnica() override;

    QLineEdit* editProduto;
    QTableView* gridProdutos;
    QStandardItemModel* Produtos;
    QTableView* gridFicha;
    QStandardItemModel* Ficha;
    QLineEdit* editComponente;
    QPushButton* btnLocalizar;
    QTableView* gridComponentes;
    QStandardItemModel* Componentes;
    QDoubleSpinBox* editQuantidade;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // The LIKE pattern of a typed text.
    static QString Padrao(const QString& Texto);
    void PesquisaProduto();
    // The sheet of the product in the row of gridProdutos.
    void CarregaFicha(int Linha);
    void PesquisaComponente();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
};

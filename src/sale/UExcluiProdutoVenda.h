#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Localiza Produto da Venda para Exclusão": finds a live item of the sale in
// progress by its coupon item number for F8. On OK the caller reads ItemEscolhido.
// The caller frees it.
class TFExcluiProdutoVenda : public QDialog {
    Q_OBJECT
public:
    explicit TFExcluiProdutoVenda(QWidget* Parent = nullptr);

    QTableWidget* GridPrincipal;   // Nº Item, GTIN, Descrição, Qtde., Val. Unitário, Val. Total
    QLineEdit* EditLocaliza;
    QLabel* Label2;                // count line
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // Enter in the search box: blank text and (unless gConfiguracao.UltimaExclusao is 4)
    // a text with anything but digits are refused with their messages; otherwise the
    // live items of gVendaCabecalho whose ITEM is the text are listed, the count line
    // reads "<n> produtos localizados.", Confirmar is enabled by one or more rows.
    void Localiza();
    // The item number of the current row; 0 when the list is empty.
    int ItemEscolhido() const;

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
};

#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Localiza Produto": products by name or barcode; the chosen product's GTIN goes to
// the sale screen's code field.
class TFImportaProduto : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaProduto(QWidget* Parent = nullptr);
    ~TFImportaProduto() override;

    // Visible: DESCRICAO, UNIDADE, VALOR_VENDA, QTD_ESTOQUE; hidden: DESCRICAO_PDV, IPPT,
    // IAT, ECF_ICMS_ST, GTIN, CODIGO_INTERNO, ESTOQUE_MIN, ESTOQUE_MAX.
    enum { cDescricao, cUnidade, cValorVenda, cEstoque, cDescricaoPDV, cIPPT, cIAT, cICMS, cGTIN, cCodigoInterno,
           cEstoqueMin, cEstoqueMax, cColunas };
    QLabel* lblCabecalho;       // current row's DESCRICAO_PDV and VALOR_VENDA
    QTableWidget* GridPrincipal;
    QLabel* lblQuantidade;      // "<n> produtos localizados."
    QCheckBox* cbEstoque;       // "Apenas Itens com Estoque"
    QLineEdit* EditLocaliza;
    QPushButton* btnLocaliza;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
    // The caller: "NF" for the manual invoice screen.
    QString QuemChamou;

    // Tipo 1 from the keys and buttons, 2 when opened with a text: text + "%" with
    // PesquisaParte "1", else "%" + text + "%"; GTIN LIKE when PesquisaParte is not "2"
    // and the first 7 characters are a whole number; NOME LIKE (and stock above 0 while
    // the box is ticked) otherwise; ordered by NOME. A failing statement keeps the list.
    void Localiza(int Tipo);
    // Title click: ascending on a new column, then toggled on the same one.
    void OrdenaColuna(int Coluna);
    // Refuses an empty list and a price of 0 or less (the dialog stays); else the
    // sale screen's code field takes the GTIN (states 0 to 2) and the dialog closes.
    void Confirma();
    // When shown with text in the search box, searches at once (Tipo 2).
    void FormShow();

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    void MostraCabecalho();
    int FColunaOrdem = -1;
    bool FAscendente = true;
};

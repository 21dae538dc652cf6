#pragma once

#include "Currency.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Lançar Antecipação de Pagamento": the open advance payments of a table
// (TBANTECIPADO with STATUS "A", joined with their payment form TBFORMAPGTO), added
// and deleted at once. The table is the touch order screen's when gOrigemChamada is
// "TOUCH", otherwise the keyboard order screen's; that screen's Label8 shows the new
// total after each change. FrmAdiantamento (Globais.h) points at it while it exists.
class TFrmAdiantamento : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAdiantamento(QWidget* Parent = nullptr);
    ~TFrmAdiantamento() override;

    // Who paid (upper case), the amount ("#,##0.00") and the payment form (its ID as item data).
    QLineEdit* edtNome;
    QLineEdit* edtValor;
    QComboBox* cboTipoPagamento;
    QPushButton* BitBtn1;
    QPushButton* btnFechar;
    QTableView* DBGrid1;
    // ID (hidden), NOME, VALOR, TPPAG (hidden), DESCRICAO; each cell keeps its value under Qt::UserRole.
    QStandardItemModel* cdsAd;
    // "<n> - Registros Encontrados..." and "Adiantamento R$ <sum>".
    QLabel* Panel1;
    QLabel* Label4;

    // The table the payments are for (0 without an order screen).
    int Mesa() const;
    void CarregaAdiantamentos();
    // The add button.
    void BitBtn1Click();
    // Delete on the grid: the selected payment, after the question.
    void ExcluiAdiantamento();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The opening order screen's Label8 := "Antecipado " and the table's total.
    void AtualizaTelaPedido();
};

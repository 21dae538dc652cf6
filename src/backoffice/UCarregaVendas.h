#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The pending pre-sales issued in a batch ("Importa Venda dos DAVs Emitidos em Lote"):
// one row per pending pre-sale with a known payment form, by DATA_PV and ID; the
// operator filters by payment form, ticks rows and confirms (F12): the ticked numbers
// go to gListaPreVendas, gLoteEmAndamento is set and the sale screen's CheckBox1 loads
// them as one sale. The rows are read from the back-office connection each time the
// screen is shown. Esc cancels.
class TFrmCarregaVendas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCarregaVendas(QWidget* Parent = nullptr);

    // Columns of Tabela.
    enum { cData, cDav, cCliente, cFpgto, cDescForma, cValor, cTpForma, cSel };
    // The in-memory table (SEL "S" ticked, "N" not) and the filtered view the grid shows.
    QStandardItemModel* const Tabela;
    QSortFilterProxyModel* const Filtro;

    QLabel* lblRegistros;  // "<n> - Registros Encontrados..."
    QLabel* lblFiltro;
    QComboBox* ComboBox1;  // "TODAS" and the payment forms
    QCheckBox* ckTodos;    // over the head of the SEL column
    QTableView* Grid;
    QPushButton* btnConfirmar;
    QPushButton* btnCancela;

    // Reads the table and the payment forms again ("TODAS" chosen).
    void Preenche();
    // Shows the rows of the payment form chosen (all with "TODAS").
    void ComboBox1Click();
    // Ticks (checked) or unticks every row shown, then goes to the first row.
    void ckTodosClick();
    // Toggles the current row.
    void GridDblClick();
    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
};

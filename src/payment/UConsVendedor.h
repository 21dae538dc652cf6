#pragma once

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

// The seller lookup of the payment screen (F1): the names of ECF_FUNCIONARIO in a
// banded list with their count below. Enter on a row closes it and returns to the
// payment type box; the seller is chosen in the payment screen's own seller box.
class TFrmConsVendedor : public QDialog {
    Q_OBJECT
public:
    // FormCreate: CarregaVendedores. The list query is not guarded.
    explicit TFrmConsVendedor(QWidget* Parent = nullptr);
    // Clears FrmConsVendedor when it names this lookup.
    ~TFrmConsVendedor() override;

    QTableView* DBGrid1;
    QStandardItemModel* cdsVendedor;  // ID (hidden), NOME
    QLabel* Panel1;

    void CarregaVendedores();
    void FormShow();
    // Enter with at least one row closes; true when the key was taken.
    bool DBGrid1KeyDown(int Key);
    // Esc closes; true when the key was taken.
    bool FormKeyDown(int Key);

    // The row colours: odd record numbers (1, 3 ...) light blue, the others white.
    static QColor CorLinha(int Linha);

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};

// The open lookup, while it exists.
extern TFrmConsVendedor* FrmConsVendedor;

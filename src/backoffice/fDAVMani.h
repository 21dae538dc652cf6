#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The compounded-formula DAVs of the back office ("..:: Formulas Manipuladas ::.."): the
// pending DAVs by ID, found by number (Edit1) or filtered by the customer's name
// (Edit2); "Confirmar" (F12, or Enter on it) hands the row of the DAV numbered as Edit1
// says (the listed one, else the one pending DAV of that number) to
// FCaixa->CarregaDAVMANI and closes.
// The grid is read from the back-office connection when the screen is shown. The
// caller shows it modally and frees it.
class TF_DavMani : public QDialog {
    Q_OBJECT
public:
    explicit TF_DavMani(QWidget* Parent = nullptr);

    // The rows of the grid (see ListaDAV).
    QStandardItemModel* const CDSDAV;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QTableView* Grid;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
    QPushButton* btnOrdenar;

    // The pending DAVs by ID.
    void FormActivate();
    // Leaving Edit1 with text: the DAV whose number is that text read as a number, with
    // ten digits, becomes current; nothing happens when there is none or the text is
    // no number.
    void Edit1Exit();
    // With at least two characters (trimmed) in Edit2: the pending DAVs whose customer
    // name begins with its text, by name.
    void Edit2KeyUp();
    // The current row's NUMERO_DAV into Edit1.
    void GridCellClick();
    void btnConfirmarClick();
    // All pending DAVs by customer name.
    void btnOrdenarClick();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MostraLinha(int Linha);
};

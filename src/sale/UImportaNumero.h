#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A number for the sale screen (pre-sale number, seller code, restaurant tabs). The
// caller sets the caption, labelTitulo and LabelEntrada, shows CheckBox1 when it reads
// tabs, and reads EditEntrada after an OK result.
class TFImportaNumero : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaNumero(QWidget* Parent = nullptr);

    QLabel* labelTitulo;
    QLabel* LabelEntrada;
    QLineEdit* EditEntrada;   // whole number, at most 10 characters
    QCheckBox* CheckBox1;     // "Ler Multiplas Comandas", hidden at first
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // Enter in the entry: while gVendaDeComandas is 1 the number joins gListaComandas
    // (ticked box: the entry emptied for the next one; else the focus on Confirmar);
    // otherwise the next control.
    void EditEntradaEnter();
    // OK while reading tabs (CheckBox1 shown): the number still in the entry joins the
    // list; with no number at all the dialog says so and stays open.
    void done(int Resultado) override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;

private:
    bool FNumeroTomado = false;  // the entry's text is in gListaComandas already
};

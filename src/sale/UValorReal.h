#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// An amount and its description (top-up, withdrawal, settlement). The caller sets the
// caption and LabelEntrada and reads EditEntrada after OK; "Confirmar (F12)" leaves the
// description in gDescricaoLancamento.
class TFValorReal : public QDialog {
    Q_OBJECT
public:
    explicit TFValorReal(QWidget* Parent = nullptr);

    QLabel* labelTitulo;       // hidden
    QLabel* LabelEntrada;
    QLineEdit* EditEntrada;    // ",0.00"
    QLineEdit* edtDescricao;   // "Descrição do Lançamento", upper case
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    void Confirma();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
};

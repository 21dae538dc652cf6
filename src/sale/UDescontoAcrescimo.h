#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The discount or surcharge of the sale (F10): an operation of ComboOperacao and its
// value in EditEntrada. Each opening starts unconfirmed on "Valor Final"; the dialog
// answers Accepted only after Confirma (button or F12), Rejected otherwise. The
// caller frees it.
class TFDescontoAcrescimo : public QDialog {
    Q_OBJECT
public:
    explicit TFDescontoAcrescimo(QWidget* Parent = nullptr);

    // 0 "Desconto em Dinheiro", 1 "Desconto Percentual", 2 "Acréscimo em Dinheiro",
    // 3 "Acréscimo Percentual", 4 empty, 5 "Cancelar Desconto ou Acréscimo", 6 "Valor Final".
    QComboBox* ComboOperacao;
    // Two decimals, at most 10 characters, no sign.
    QLineEdit* EditEntrada;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    bool Confirmado() const { return FConfirmado; }
    void Confirma();
    void done(int Resultado) override;

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    void Inicia();
    bool FConfirmado = false;
};

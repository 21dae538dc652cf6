#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The buyer's CPF, and optionally a charity to which the change of a card payment is
// donated: leaves gCPFTroco, gEntidadeDoacaoNome and gEntidadeDoacaoCNPJ.
class TFormCPF : public QDialog {
    Q_OBJECT
public:
    explicit TFormCPF(QWidget* Parent = nullptr);

    QLineEdit* eCPF;            // "999.999.999-99"
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
    QPushButton* btnDoar;       // visible only with DOACAO_CARTAO "S" (configuration row 1)
    QWidget* pnlEntidade;       // "Entidade:", hidden at first
    QTableWidget* GridEntidade; // CNPJ, RAZAO of ENTIDADE_DOACAO

    // Clears the three globals, focuses the CPF and shows "DOAR" as configured.
    void FormShow();
    // Shows or hides the charity list.
    void Doar();
    // "Digite um CPF!" when blank, "CPF Inválido!" for 11 digits that are no CPF (the
    // dialog stays); else gCPFTroco and, with the list open, the chosen charity.
    void Confirmar();
    // Clears gCPFTroco and closes.
    void Cancelar();
    void done(int Resultado) override;

protected:
    void showEvent(QShowEvent* Evento) override;
};

#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

// The sale screen. The start-up creates it into FCaixa (Globais.h) and shows it
// modally; the whole working day runs inside, and leaving it ends the program.
class TFCaixa : public QDialog {
    Q_OBJECT
public:
    // Frees the splash screen.
    explicit TFCaixa(QWidget* Parent = nullptr);
    ~TFCaixa() override;

    // 1 while a login dialog is open (F4 does not open the fiscal menu then).
    int TELALOGIN = 0;
    // Product code being entered.
    QLineEdit* editCodigo;
    // Quantity being entered.
    QDoubleSpinBox* editQuantidade;
    // "Atualizações": progress of the self-update downloads; hidden at first.
    QLabel* Label6;

    // Esc asks to leave, as closing the window does.
    void reject() override;

protected:
    // Leaving: refused with "Existe uma venda em andamento." while a sale is open;
    // otherwise asks "Tem Certeza Que Deseja Sair do Sistema?" and on Yes ends the program.
    void closeEvent(QCloseEvent* Evento) override;
};

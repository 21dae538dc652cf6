#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTimer;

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
    // The update timer (1 s), off at first: counts gTempoAtualizacao down (Timer5Timer).
    QTimer* Timer5;

    // Esc asks to leave, as closing the window does.
    void reject() override;

    // Activation (update part; run once, on the screen's first activation): when
    // FDataModule->VerificaAtualizacao() is true, asks "Existe uma atualização do
    // Sistema, Deseja Efetuá-la Agora ?" and on Yes installs the unpacked package
    // (InstalaAtualizacao; a failure shows on Label6); when false, starts Timer5 with
    // gTempoAtualizacao at 00:00:05.
    void FormActivate();
    // Tick of Timer5: one second less; at 00:00:00 the timer stops and an update
    // thread starts (none while one is still running).
    void Timer5Timer();

protected:
    void changeEvent(QEvent* Evento) override;
    // Leaving: refused with "Existe uma venda em andamento." while a sale is open;
    // otherwise asks "Tem Certeza Que Deseja Sair do Sistema?" and on Yes ends the program.
    void closeEvent(QCloseEvent* Evento) override;

private:
    bool FAtivada = false;
};

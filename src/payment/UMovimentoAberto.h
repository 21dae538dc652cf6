#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
struct TMovimentoVO;

// "Movimento Aberto - Confirme Dados": the operator of the open movement confirms with
// the password before the sale screen can be used (at start-up and after a temporary
// exit). Cancelling ends the program. While it exists FCaixa->TELALOGIN is 1.
class TFMovimentoAberto : public QDialog {
    Q_OBJECT
public:
    // TELALOGIN 1; the labels and gIdOperador, gIdCaixa, gIdMovimento from the open movement.
    explicit TFMovimentoAberto(QWidget* Parent = nullptr);
    ~TFMovimentoAberto() override;

    QLabel* lblTurno;
    QLabel* lblTerminal;
    QLabel* lblImpressora;
    QLabel* lblDataInicio;
    QLabel* lblHoraInicio;
    QLineEdit* editOperador;   // LoginOperador, not editable
    QLineEdit* editSenha;      // masked, at most 20 characters
    QPushButton* botaoConfirma;
    QPushButton* botaoCancela;
    QLabel* panelStatus;       // "Verificando os Dados da Última Redução Z" during the check
    // False until the password is confirmed; the screen refuses to close meanwhile.
    bool PodeFechar = false;

    // "Operador: dados incorretos." for a wrong password (the screen stays); else the
    // movement back to "A" when it was "T", the sale screen's status "CAIXA ABERTO",
    // the Redução Z data check (GravaDadosReducaoZSintegra of gIdImpressora) and close.
    void Confirma();
    // State 4, the end signalled, the program ends.
    void Cancela();
    // Entering the password field: with gDesabilitaLogin "SIM" and the automatic
    // confirmation's setting filled, its password is put in and confirmed.
    void editSenhaEnter();
    void done(int Resultado) override;

protected:
    void closeEvent(QCloseEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::unique_ptr<TMovimentoVO> FMovimento;
    bool FFechada = false;
};

#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
struct TMovimentoVO;

// "Inicia Movimento do Terminal de Caixa": opens a cash movement with a shift, the
// opening fund and the logins of the operator and of a manager or supervisor, and
// prints the opening report. Sets FCaixa->INICIAMOV to "S".
class TFIniciaMovimento : public QDialog {
    Q_OBJECT
public:
    explicit TFIniciaMovimento(QWidget* Parent = nullptr);
    ~TFIniciaMovimento() override;

    QTableWidget* GridTurno;     // Descrição, Hora Início, Hora Fim (ID hidden)
    QLineEdit* editValorSuprimento;  // "0,00"
    QLineEdit* editLoginGerente;
    QLineEdit* editSenhaGerente;
    QLineEdit* editLoginOperador;
    QLineEdit* editSenhaOperador;
    QPushButton* botaoConfirma;
    QPushButton* botaoCancela;
    QTimer* TimerCArga;          // the automatic confirmation (1 s), off at first

    // The users checked (operator first, then the manager or supervisor of level "G" or
    // "S"), the printer's state, the movement stored with the printer's date and time,
    // the fund as a top-up, gMovimento, the opening report; closes. One at a time, and
    // none while a movement is open. False when a check kept the screen open.
    bool Confirma();
    void ImprimeAbertura();
    void TimerCArgaTimer();
    void done(int Resultado) override;

protected:
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    std::unique_ptr<TMovimentoVO> FMovimento;
    bool FConfirmando = false;
};

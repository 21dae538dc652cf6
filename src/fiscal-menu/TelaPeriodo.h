#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The layout of the fiscal-menu screens that cover a period: the screen's own controls
// (FCorpo), the two masked date fields mkeDataIni and mkeDataFim ("Data Inicial:",
// "Data Final:", both the computer's date at first) and the confirm and cancel
// buttons. F12 and the confirm button run Confirma, Esc and the cancel button close,
// Enter moves to the next field. On activation the configured window colour; the
// background ("imgLayout\Telas\paf\internas\" + Unidade + ".jpg") and the icons only
// when their files exist.
class TFTelaPeriodo : public QDialog {
public:
    TFTelaPeriodo(const QString& Unidade, QWidget* Parent);

    QLineEdit* mkeDataIni;
    QLineEdit* mkeDataFim;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    virtual void Confirma() = 0;

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    QWidget* FCorpo;
};

// The open-movement screen's loading timer is switched on when the sale screen
// started the movement (INICIAMOV "S") and that screen exists.
void LigaTimerCargaMovimento();

#pragma once

#include <QDialog>

#include <exception>

class QLineEdit;
class QPushButton;
class QWidget;
class TRadioGroup;

// The layout the fiscal-memory screens share: the choice of a period of dates
// (RadioGroup2 item 0, the default) or a counter range (item 1), the two masked date
// fields of the period and the two numeric fields of the range (at most 10 digits,
// disabled at first); choosing an item enables its panel and disables the other.
// F12 and the confirm button run Confirma, Esc and the cancel button close; Enter
// moves to the next field. The window colour and the pictures of the screens (its
// background from "imgLayout\Telas\paf\internas\" + Unidade + ".jpg", the icons), each
// only when the file exists.
class TFFaixaMemoria : public QDialog {
public:
    // Faixa: "Intervalo de CRZ" or "Intervalo de COO"; Mascara of the date fields.
    TFFaixaMemoria(const QString& Unidade, const QString& Faixa, const QString& Mascara, QWidget* Parent);

    TRadioGroup* RadioGroup2;
    QWidget* panPeriodo;
    QLineEdit* mkeDataIni;
    QLineEdit* mkeDataFim;
    QWidget* panFaixa;           // panCRZ or panCOO
    QLineEdit* editInicio;
    QLineEdit* editFim;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    virtual void Confirma() = 0;
    // Whether the period of dates is chosen.
    bool PorPeriodo() const;
    // The choice made: enables its panel and disables the other.
    void RadioGroup2Click();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    // Where the screen's own controls go, above the buttons.
    QWidget* FCorpo;
    // Whether activation paints the screen in the configured window colour.
    bool FPintaCor = false;
};

// The printer-failure message of the fiscal-menu screens ("Informação do Sistema").
void MostraFalhaImpressora();
// A fiscal-menu action that failed on the printer or on its file: Titulo says what was not
// done, the failure's own message its cause, both shown ("Informação do Sistema") and
// logged with the printer's last command and answer. A printer that did not answer (no
// reply in time, out of paper, not active) is shown under the printer-failure message.
void MostraFalhaImpressora(const QString& Titulo, const std::exception& Erro);
// The logging of MostraFalhaImpressora (at once, before the printer is asked anything
// else), and the message it would show.
QString FalhaImpressora(const QString& Titulo, const std::exception& Erro);
// The text of that message.
extern const QString MensagemFalhaImpressora;

#pragma once

#include <QDialog>
#include <QMultiHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableWidget;

// "Encerra Movimento de Caixa": the movement's operator (password) and a manager or
// supervisor (login and password) close the open movement with the fiscal printer's
// date and time; the closing report is printed, and closing the screen then offers the
// opening screen while gAbreNovoMovimento holds. The movement is gMovimentoFechamento
// (Globais.h). Modal result OK once the movement was closed here, Cancel otherwise.
class TFEncerraMovimento : public QDialog {
    Q_OBJECT
public:
    // gAbreNovoMovimento true, gMovimentoEncerrado false, gMovimentoFechamento the open
    // movement; the labels, the declared amounts and the payment types filled.
    explicit TFEncerraMovimento(QWidget* Parent = nullptr);
    ~TFEncerraMovimento() override;

    QLabel* lblTurno;
    QLabel* lblTerminal;
    QLabel* lblOperador;
    QLabel* lblImpressora;
    QLineEdit* editSenhaOperador;   // masked, at most 20 characters
    QLineEdit* editLoginGerente;    // upper case, at most 20 characters
    QLineEdit* editSenhaGerente;    // masked, at most 20 characters
    QPushButton* botaoConfirma;     // "Confirmar (F12)"
    QPushButton* botaoCancela;      // "Cancela (ESC)"
    // The declared-amount panel, laid out below the client area.
    QComboBox* cmbTipoPagamento;    // the payment types' descriptions, no free text
    QLineEdit* editValor;
    QLineEdit* editTotal;           // "Total ": the movement's declared amounts summed
    QPushButton* botaoAdiciona;
    QPushButton* botaoRemove;
    QTableWidget* GridFechamento;   // TIPO_PAGAMENTO, VALOR (ID hidden)
    // The summary per payment type of the closing report.
    QStandardItemModel* const CDSResumo;

    // Users checked, the movement closed with the printer's date ("dd/mm/yyyy") and
    // time, read back, its report printed, handed to gMovimento; "Movimento encerrado
    // com sucesso." and the screen closes. A failure is shown ("Erro do Sistema"): when
    // the row was closed all the same the screen goes on as closed, otherwise it stays
    // open and gAbreNovoMovimento is cleared.
    void Confirma();
    // As Confirma without the user checks, the date taken "yyyy-mm-dd".
    void ConfirmaF();
    // The closing report of gMovimentoFechamento, recorded as a non-fiscal document.
    void ImprimeFechamento();
    // Cancel: no opening screen, result Cancel.
    void Cancela();
    void BitBtn1Click();
    void AtualizaFechamento();
    // Stores the selected type's amount. The rows of that type that the movement held
    // when the screen opened (left by a closing that did not finish: the panel lies out
    // of view, so the operator types them again) are replaced, not added to.
    void AdicionaFechamento();
    void RemoveFechamento();
    void editValorExit();
    void done(int Resultado) override;

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;

private:
    void Encerra(const QString& FormatoData);
    bool FPodeFechar = false;
    bool FFechando = false;
    // IDs of the declared rows found when the screen opened, by payment type.
    QMultiHash<QString, int> FAnteriores;
};

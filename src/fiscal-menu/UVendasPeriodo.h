#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;

// "Vendas do Período" of the fiscal menu: a period and one of the legal file layouts,
// each with its page of options: the Sintegra file, the SPED Fiscal file and, for a
// company in the Federal District only, the Ato COTEPE/ICMS 35/05 "Nota Legal DF" file.
// F12 and the confirm button run Confirma, Esc and the cancel button close.
class TFVendasPeriodo : public QDialog {
public:
    // The generators the confirmation calls; the real routines unless a test swaps them.
    struct TGeradores {
        std::function<void(const QString&, const QString&, int, int, int)> GerarSintegra;
        std::function<void(const QString&, const QString&, int, int, int)> GerarSpedFiscal;
        std::function<void(const QString&, const QString&)> GerarAtoCotepe3505;
    };
    static TGeradores Geradores;
    static TGeradores GeradoresPadrao();

    // Reads the company: outside "DF" only the first two layouts and no Ato COTEPE page.
    explicit TFVendasPeriodo(QWidget* Parent = nullptr);

    QLineEdit* mkeDataIni;
    QLineEdit* mkeDataFim;
    TRadioGroup* RadioGroup2;
    QTabWidget* PageControl1;
    QWidget* tsSintegra;
    QWidget* tsSped;
    QWidget* tsAtoCotepe;  // nullptr outside "DF"
    QComboBox* ComboBoxConvenio;
    QComboBox* ComboBoxNaturezaInformacoes;
    QComboBox* ComboBoxFinalidadeArquivo;
    QComboBox* ComboBoxVersaoLeiauteSped;
    QComboBox* ComboBoxFinalidadeArquivoSped;
    QComboBox* ComboBoxPerfilSped;
    QComboBox* ComboBoxVersaoAtoCotepe;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // The first and last day of the clock's month.
    void FormActivate();
    // The chosen layout's page.
    void RadioGroup2Click();
    // The last date becomes the last day of the first date's month.
    void mkeDataIniExit();
    // A first date after the last: the message, and the focus back on the last date.
    void mkeDataFimExit();
    // The chosen layout's question, then its generator.
    void Confirma();
    // The confirm button: in a developer build (PDV_MODO_TESTE) with the test mode on,
    // the period's sales with a manual invoice number become invoices first.
    void btnConfirmaClick();

    // The period's sales (ECF_VENDA_CABECALHO) with a manual invoice number greater than 0
    // stored as manual invoices with their items; a number already stored is skipped.
    // Answers how many were stored.
    static int ConverteVendasEmNotas(const QString& DataIni, const QString& DataFim);

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    bool FAtivado = false;
};

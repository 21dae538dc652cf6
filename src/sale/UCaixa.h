#pragma once

#include <QDialog>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTimer;
class TZIVoInStore;

// The sale screen. The start-up creates it into FCaixa (Globais.h) and shows it
// modally; the whole working day runs inside, and leaving it ends the program.
class TFCaixa : public QDialog {
    Q_OBJECT
public:
    // Loads the terminal configuration into gConfiguracao and the decimals of the
    // fixed-decimal texts from it, sets gCNPJEmpresa from the company
    // FDataModule->EmpresaID (empty when it cannot be read), then frees the splash
    // screen. Raises Exception "Ocorreu um erro ao tentar ler as configurações" when
    // the configuration cannot be read.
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
    // The in-store scale label decoder, its mask the terminal configuration's
    // BalancaTipoConfiguracaoBalanca (the manual invoice screen uses it too).
    TZIVoInStore* ZIVoInStore1;
    // Messages of the work in progress ("Aguarde..., Exportando Dados"); hidden when idle.
    QLabel* labelMensagens;

    // The back-office pre-sale id of restaurant table Comanda, as text; "0" when it has
    // none. So far always "0": the loading of tables into the sale completes it.
    static QString ObtemNumDAV(int Comanda);

    // Reloads gConfiguracao (TConfiguracaoController::PegaConfiguracao).
    void PegaConfiguracao();
    // Hands a file of the folder "Script" (Arquivo, may be empty) and its kind to the
    // back-office export (OnExportaRetaguarda) when gConfiguracao.UsaIntegracao is 1;
    // a file name that does not exist in "Script" does nothing.
    void ExportaParaRetaguarda(const QString& Arquivo, int Tipo);
    // The back-office export of the file and kind; installed by the back-office
    // exchange. Empty: the file stays in "Script".
    std::function<void(const QString& Arquivo, int Tipo)> OnExportaRetaguarda;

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

#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Cadastro de Intervenção": a technician's intervention on a pump (board replaced,
// seals broken and replaced, the nozzle's totaliser before and after). Created while
// gEmIntervencao is "S": every pending fueling is issued on its own coupon first.
// Closing sets gEmIntervencao "N".
class TFIntervecao : public QDialog {
    Q_OBJECT
public:
    explicit TFIntervecao(QWidget* Parent = nullptr);
    ~TFIntervecao() override;

    QLineEdit* CNPJ_EMPRESA;
    QLineEdit* CPF_INTERVENTOR;
    QLineEdit* NOME_INTERVENTOR;
    QDateEdit* DATA_INTERVENCAO;
    QLineEdit* NUMERO_INTERVENCAO;
    QLineEdit* MOTIVO_INTERVENCAO;
    QLineEdit* OBS;
    QLineEdit* NUMERO_BOMBA;
    QLineEdit* NUMERO_BICO;
    QLineEdit* lacreRem;
    QLineEdit* LacreAplicado;
    QLineEdit* PARECER_TECNICO;
    QDateEdit* DATA_SUBSTITUICAO;
    QTimeEdit* HORA_SUBSTITUICAO;
    QLineEdit* ENCERRANTE_ANTERIOR;
    QLineEdit* ENCERRANTE_POSTERIOR;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;

    // Leaving the nozzle number: the nozzle with its pump. False when not found.
    bool NUMERO_BICOExit();
    // Leaving a seal number: the seal's id. False when empty or not found.
    bool lacreRemExit();
    bool LacreAplicadoExit();
    // "...": the pump reading this terminal has not.
    void BitBtn2Click();
    // "Salvar".
    void BitBtn1Click();

    int IdBico() const { return FIdBico; }
    int IdBomba() const { return FIdBomba; }
    int IdLacreRemovido() const { return FIdLacreRemovido; }
    int IdLacreAplicado() const { return FIdLacreAplicado; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;
    void done(int Resultado) override;

private:
    int FIdBico = 0;
    int FIdBomba = 0;
    QString FCanal;
    int FIdLacreRemovido = 0;
    int FIdLacreAplicado = 0;
    bool ProcuraLacre(QLineEdit* Campo, const QString& Vazio, int& Id);
};

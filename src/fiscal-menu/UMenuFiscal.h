#pragma once

#include <QDialog>

class QDate;
class QLabel;
class QPushButton;
class QWidget;

// "Menu Fiscal": the PAF-ECF fiscal menu the sale screen opens. Each button prints on
// the fiscal printer, opens one of the report and file screens (created on demand,
// shown modally through Dialogs, freed on close) or writes a file. The menu frees
// itself when it closes and clears FMenuFiscal; Esc gives the sale screen back its
// status text and product-code field and closes it.
class TFMenuFiscal : public QDialog {
public:
    explicit TFMenuFiscal(QWidget* Parent = nullptr);
    ~TFMenuFiscal() override;

    QPushButton* btnLX;
    QPushButton* btnLMFS;
    QPushButton* Button2;
    QPushButton* btnEspelhoMFD;
    QPushButton* btnArqMFD;
    QPushButton* btnTabProd;
    QPushButton* btnEstoque;
    QPushButton* btnMovimentoEcf;
    QPushButton* btnMeiosPagto;
    QPushButton* btnDavEmitidos;
    QPushButton* btnIdentificacaoPafEcf;
    QPushButton* btnVendasPeriodo;
    QPushButton* btnIndiceTecnico;
    QPushButton* btnParametrosConfig;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button10;
    // A fuel station's only (gRamoEmpresa 3; null elsewhere): "Controle de Encerrantes"
    // (TFEncerrantes, the C2 file) and "Manutenção de Bombas" (TFManutencaoBombas, B2).
    QPushButton* btnEncerrantes;
    QPushButton* btnManutencaoBombas;
    QPushButton* btnCancela;     // "Ca&ncela (ESC)"
    QWidget* panAguarde;         // the wait panel
    QLabel* lblAguarde;          // empty except while the CAT52 file is written

    void btnLXClick();
    void btnLMFSClick();
    void Button2Click();
    void btnEspelhoMFDClick();
    void btnArqMFDClick();
    void btnTabProdClick();
    void btnEstoqueClick();
    void btnMovimentoEcfClick();
    void btnMeiosPagtoClick();
    void btnDavEmitidosClick();
    void btnIdentificacaoPafEcfClick();
    void btnVendasPeriodoClick();
    void btnIndiceTecnicoClick();
    void btnParametrosConfigClick();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button10Click();
    void btnEncerrantesClick();
    void btnManutencaoBombasClick();

    // The totaliser report of a fuel station: one management report (index of
    // RGERENCIAL "ENCERRANTES", else 0) with a block per nozzle, recorded as R06 "RG".
    // Uses nothing of the form and catches nothing.
    static void EmiteRelControleEncerrantes();
    // The first and last day of the month before Hoje, as "d/m/yyyy" texts without
    // leading zeros but the first day's "01" ("01/3/2024", "31/3/2024").
    static void MesAnterior(const QDate& Hoje, QString& Primeiro, QString& Ultimo);

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
};

#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// "Configurações": the till parameters of "C:\QuellvarPDV\PARAM.ini" (whether the
// till's sales post into the back office's cash book and receivables, and the
// till's number) and the till's row of ECF_CAIXA. Shown modally from the sale
// screen's menu entry "Configura PDV"; deletes itself when closed and clears
// FrmConfigPDV (Globais.h).
class TFrmConfigPDV : public QDialog {
    Q_OBJECT
public:
    // Reads PARAM.ini into the lists.
    explicit TFrmConfigPDV(QWidget* Parent = nullptr);
    ~TFrmConfigPDV() override;

    // The product folder's parameter file as the program names it.
    static const QString ArquivoParametros;

    QComboBox* cbxLancaCaixa;      // "Lança no Caixa": "SIM", "NAO"
    QComboBox* cbxContasReceber;   // "Lança no Contas à Receber": "SIM", "NAO"
    QComboBox* cbxNumeroECF;       // "Número ECF": "1" to "20"
    QPushButton* btnSalvar;        // "Salvar"

    // "Salvar": ECF_CAIXA becomes the one row (1, "CAIXA " and the number in three
    // digits, today, "S") in one transaction; once it is committed PARAM.ini gets
    // [CONFIGURA] LANCACAIXA and CRECEBER ("1"/"0"), [DADOS] NUMEROECF and [CAIXA]
    // CAIXA ("CAIXA" and the number), and "Configurações Salvas com Sucesso..." is
    // shown. Raises Exception (PARAM.ini untouched) when no number is chosen or the
    // database refuses.
    void btnSalvarClick();

private:
    // Runs the handler; an exception goes to the application's error message.
    void Executa(void (TFrmConfigPDV::*Acao)());
};

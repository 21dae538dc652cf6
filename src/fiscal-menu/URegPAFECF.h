#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;
class TGradeProdutos;
class TRadioGroup;

// "Registros do PAF-ECF": RegistrosPAF.txt of a period with every product (RadioGroup1
// "a) ESTOQUE TOTAL", the default; 183 high) or with the products ticked in the grid
// ("b) ESTOQUE PARCIAL"; 504 high, the page "Filtrar por produto"); the Bloco X files
// of the period ("XML"); and the signing of any chosen file (the panel with "Arquivo:",
// eAssinar and "ok"). The written file is shown in the viewer. Created, it refreshes
// the payment means and the grid; FRegPafEcf points at it while it lives.
class TFRegPafEcf : public QDialog {
public:
    explicit TFRegPafEcf(QWidget* Parent = nullptr);
    ~TFRegPafEcf() override;

    QLineEdit* mkeDataIni;
    QLineEdit* mkeDataFim;
    TRadioGroup* RadioGroup1;
    QWidget* tsFiltro;
    TGradeProdutos* Grade;
    QPushButton* btnGerar;
    QPushButton* btnSair;
    QPushButton* btnXML;
    QPushButton* btnAssinar;
    QPushButton* btnAtualizar;
    QWidget* panAssinar;
    QLineEdit* eAssinar;
    QPushButton* btnOk;

    // Refills the product grid with every product.
    void ConsultaProduto();
    void RadioGroup1Click();
    // Asks "Deseja gerar o arquivo Registros do PAF-ECF?" and on Yes writes the file of
    // the products chosen; the viewer opens it once written, an error is shown instead.
    void btnGerarClick();
    void btnXMLClick();
    void btnAtualizarClick();
    void btnAssinarClick();
    // Signs the file named in eAssinar: "Concluído!!!" once signed, else the signer's error.
    void btnOkClick();
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The pending DAVs of the back office ("Carregagem de DAVs"): the headers with SITUACAO
// "P" by ID in the master grid, the current one's items in the detail grid. The
// operator finds one by its ten-digit number or in the grid and confirms (F12), after
// which the caller loads the DAV whose ID is column 0 of CDSMestre in row LinhaAtual,
// or prints it on the fiscal printer as the management report "ORÇAMENTO" ("Imprimir",
// shown only when DAV_ECF of the configuration is "SIM"). Every read runs on the
// back-office connection. A printer or database error of the printout is not caught.
class TFCarregaDAV : public QDialog {
    Q_OBJECT
public:
    explicit TFCarregaDAV(QWidget* Parent = nullptr);

    // ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
    // VALOR (the grid shows all but the ID).
    QStandardItemModel* const CDSMestre;
    // DESCRICAO_PDV of the item's product, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL.
    QStandardItemModel* const CDSDetalhe;
    int LinhaAtual = 0;  // the current row of CDSMestre

    QLabel* Label1;
    QLineEdit* Edit1;
    QTableView* GridMestre;
    QTableView* GridDetalhe;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
    QPushButton* btnImprimir;
    QPushButton* imgF12;  // pictures that click the buttons, shown when their files exist
    QPushButton* imgEsc;

    // Leaving Edit1 with text: the first DAV numbered exactly so becomes current, else
    // "Dav não localizado!".
    void Edit1Exit();
    // Prints the current DAV; a DAV already printed shows "Ja foi impresso.".
    void btnImprimirClick();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void AbreMestre();
    void AbreDetalhe();
    void MudaLinha(int Linha);
};

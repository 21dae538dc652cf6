#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// "Localiza Cliente": customers by name (C.NOME containing the text). The chosen
// customer goes to the screen named by gOrigemLocalizaCliente.
class TFImportaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaCliente(QWidget* Parent = nullptr);

    // Columns: ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ, RG, ORGAO_RG, INSCRICAO_ESTADUAL,
    // INSCRICAO_MUNICIPAL, DATA_CADASTRO, the situation's ID and NOME, LOGRADOURO,
    // NUMERO, BAIRRO.
    enum { cID, cIdSituacao, cNome, cCpfCnpj, cRg, cOrgaoRg, cIE, cIM, cCadastro, cSituacaoId, cSituacao, cLogradouro,
           cNumero, cBairro };
    QTableWidget* GridPrincipal;
    QLineEdit* EditLocaliza;
    QPushButton* btnLocaliza;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // The customers whose name contains Texto (a failing statement keeps the list).
    void Localiza(const QString& Texto);
    // F12 / Enter in the grid: with a menu of the sale screen open it only closes; a
    // row without document shows "Cliente sem CPF ou CNPJ cadastrado." and closes;
    // "CAIXA" fills the customer identification dialog. Then closes.
    void Confirma();
    // Closing in any way with gOrigemLocalizaCliente "QT" hands the current row's ID,
    // NOME and LOGRADOURO to the settlement screen (when it exists and the list is not empty).
    void done(int Resultado) override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    QString Campo(int Coluna) const;
};

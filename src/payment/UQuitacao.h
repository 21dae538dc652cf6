#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Quitação": a customer's open accounts (quitacao rows not yet paid) and the receipt
// of a payment through the sale screen's settlement (TFCaixa::Quita). F_Quitacao
// (Globais.h) while it exists; the customer lookup in mode "QT" fills it.
class TF_Quitacao : public QDialog {
    Q_OBJECT
public:
    explicit TF_Quitacao(QWidget* Parent = nullptr);
    ~TF_Quitacao() override;

    QLineEdit* editCodigo;       // "Codigo"
    QLabel* lblCliente;          // "Cliente"
    QLabel* lblEndereco;         // "Endereço"
    QPushButton* btnPesquisa;    // lists the open accounts
    QTableView* Grade;           // Compra em, Vencimento em, Valor, Abatimento, Total a Pagar
    QLabel* lblTotal;            // "Total:" the sum of valor
    QLineEdit* editValorRecebido;
    QPushButton* btnQuita;       // TFCaixa::Quita
    QPushButton* btnLocalizaCliente;  // "Localizar Cliente (F1)" (the F1 picture)
    QPushButton* btnSair;             // "Sair" (the Esc picture)

    // The customer lookup in mode "QT", modally.
    void LocalizaCliente();
    // The rows of quitacao with quitado "N" and codclie the text of "Codigo".
    void Pesquisa();
    void Quita();
};

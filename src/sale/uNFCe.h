#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The NFC-e sale screen "NFCe". For now it holds only what the sale screen's look-up
// dialogs hand over to it: the chosen customer (labels and recipient fields) and the
// chosen product's GTIN in its code field. FormNFCe (Globais.h) points at it while it
// exists.
class TFormNFCe : public QDialog {
public:
    explicit TFormNFCe(QWidget* Parent = nullptr);
    ~TFormNFCe() override;

    QLabel* lbCliente;
    QLabel* lbCPF_CNPJ;
    QLabel* lbEndereco;
    QLineEdit* eCodigo;
    QString CpfCnpjDestinatario;
    QString NomeDestinatario;
    int IdPessoa = 0;
};

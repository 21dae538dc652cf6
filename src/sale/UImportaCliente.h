#pragma once

#include <QDialog>

class QLineEdit;

// "Localiza Cliente": the customer lookup. So far its least form: EditLocaliza holds
// the customer's code (up to 9 characters) or CPF/CNPJ. On confirmation (Confirma) a
// customer without CPF or CNPJ gives "Cliente sem CPF ou CNPJ cadastrado."; otherwise,
// with gModoImportaCliente "NF", its CPF/CNPJ, name and code go into the manual
// invoice screen's editCpfCnpj, EditNome and editCodigoCliente. It closes in every
// case (rejected when no customer was found).
class TFImportaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaCliente(QWidget* Parent = nullptr);

    QLineEdit* EditLocaliza;

    void Confirma();
};

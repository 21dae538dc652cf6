#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
struct TClienteVO;

// "Identificação do Cliente": the customer of the sale (document, name, address). On
// confirmation a valid CPF or CNPJ is required and the customer becomes gCliente.
// Reached as FIdentificaCliente (Globais.h) while it exists.
class TFIdentificaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFIdentificaCliente(QWidget* Parent = nullptr);
    ~TFIdentificaCliente() override;

    QLineEdit* editCpfCnpj;   // at most 14 characters
    QLineEdit* Edit1;         // RG/IE, upper case
    QLineEdit* editNome;      // upper case
    QLineEdit* editEndereco;
    QLineEdit* editIDCliente; // shown only
    QPushButton* btnLocalizar;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // A new empty working customer; the document focused.
    void FormActivate();
    // Leaving the document: a registered customer with that document fills ID and name.
    void editCpfCnpjExit();
    // F2: the customer look-up ("CAIXA").
    void Localiza();
    // F12: refused with "CPF ou CNPJ Inválido!" unless the document is a valid CPF (11)
    // or CNPJ (14); then gCliente := the working customer and the dialog closes.
    void Confirma();
    void done(int Resultado) override;

protected:
    void changeEvent(QEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::unique_ptr<TClienteVO> FCliente;
};

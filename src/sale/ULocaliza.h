#pragma once

#include <QDialog>

class QPushButton;

// "Localiza - Teclado Reduzido": the chooser F6 opens on terminals with the reduced
// keyboard: 1 products, 2 customer identification, 3 seller identification (digit
// keys of either block press them, F12 closes). Closes after any action.
class TFLocaliza : public QDialog {
    Q_OBJECT
public:
    explicit TFLocaliza(QWidget* Parent = nullptr);

    QPushButton* btnProdutos;
    QPushButton* btnClientes;
    QPushButton* btnVendedor;

    void PesquisaProdutos();
    void IdentificaClientes();
    void IdentificaVendedor();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
};

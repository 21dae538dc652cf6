#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// "Localiza Produto": the product lookup. So far its least form: the code typed in
// EditLocaliza (internal code or GTIN, or a product ID) names the product.
// On confirmation (Confirma) a product whose sale price is 0 or less is refused with
// "Produto não pode ser vendido com valor zerado ou negativo."; otherwise, with the
// caller mark QuemChamou "NF", its GTIN goes into the manual invoice screen's
// editCodigo and its sale price into editUnitario, else (terminal state 0, 1 or 2)
// its GTIN into the sale screen's code field; then it closes accepted. A code that
// names no product closes it rejected.
class TFImportaProduto : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaProduto(QWidget* Parent = nullptr);

    QLineEdit* EditLocaliza;
    // The screen that opened it: "NF" the manual invoice screen.
    QString QuemChamou;

    void Confirma();
};

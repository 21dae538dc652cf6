#pragma once

#include <QDialog>

class QLineEdit;

// "Adiciona Item": the keyboard order entry of one restaurant table, reached
// through FrmAdicionaItem (Globais.h) while it is open. So far only what the
// product search and the table map use: the code field, which receives the code
// chosen there, and the table box.
class TFrmAdicionaItem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAdicionaItem(QWidget* Parent = nullptr);
    ~TFrmAdicionaItem() override;

    // The product code of the item to add.
    QLineEdit* edtCodigo;
    // The table the order is for.
    QLineEdit* IDMesa;
};

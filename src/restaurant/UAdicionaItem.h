#pragma once

#include <QDialog>

class QLineEdit;

// "Adiciona Item": the keyboard order entry of one restaurant table, reached
// through FrmAdicionaItem (Globais.h) while it is open. So far only what the
// product search uses: the code field, which receives the code chosen there.
class TFrmAdicionaItem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAdicionaItem(QWidget* Parent = nullptr);

    // The product code of the item to add.
    QLineEdit* edtCodigo;
};

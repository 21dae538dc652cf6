#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The touch-screen order entry of one restaurant table, reached through FrmTouch
// (Globais.h) while it is open. So far only what the advance payments read and write:
// the table box and the advance payments label.
class TFrmTouch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTouch(QWidget* Parent = nullptr);
    ~TFrmTouch() override;

    // The table the order is for.
    QLineEdit* IDMesa;
    // "Antecipado " and the table's open advance payments.
    QLabel* Label8;
};

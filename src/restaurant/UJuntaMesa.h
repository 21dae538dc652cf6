#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

// "Juntar Mesas": moves every open line of the tables listed in edtMesas (separated by
// "/") onto the table edtPara, each table in one back-office transaction
// (TMesaController::Junta: a table refused, with its reason shown, or failing is
// skipped), marking the lines as the transfer does; the map's places follow and the
// order screen is told to close.
class TFrmJuntarMesas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmJuntarMesas(QWidget* Parent = nullptr);

    QLineEdit* edtMesas;
    QLineEdit* edtPara;
    QPushButton* Button1;  // "Juntar Mesas"
    // Hidden: the source and the destination while the merge runs.
    QSpinBox* edtMesa1;
    QSpinBox* edtMesa2;

    void Button1Click();
};

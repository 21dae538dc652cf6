#pragma once

#include <QDialog>

class QStandardItemModel;

// The list of the back office's DAVs to load into a sale: CDSMestre holds one row per DAV with its ID
// in column 0 and the current row is the chosen one. So far the list is empty and the screen closes.
class TFCarregaDAV : public QDialog {
    Q_OBJECT
public:
    explicit TFCarregaDAV(QWidget* Parent = nullptr);

    QStandardItemModel* const CDSMestre;
    int LinhaAtual = 0;  // the current row of CDSMestre
};

#pragma once

#include <QDialog>

// The merge of back-office pre-sales into one. So far it shows nothing and closes.
class TFMesclaPreVenda : public QDialog {
    Q_OBJECT
public:
    explicit TFMesclaPreVenda(QWidget* Parent = nullptr);
};

#pragma once

#include <QDialog>

// The merge of back-office DAVs into one. So far it shows nothing and closes.
class TFMesclaDAV : public QDialog {
    Q_OBJECT
public:
    explicit TFMesclaDAV(QWidget* Parent = nullptr);
};

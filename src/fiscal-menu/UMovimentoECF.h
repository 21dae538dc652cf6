#pragma once

#include <QDialog>

// "Movimento por ECF" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFMovimentoECF : public QDialog {
public:
    explicit TFMovimentoECF(QWidget* Parent = nullptr);
};

#pragma once

#include <QDialog>

// "Meios de Pagamento" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFMeiosPagamento : public QDialog {
public:
    explicit TFMeiosPagamento(QWidget* Parent = nullptr);
};

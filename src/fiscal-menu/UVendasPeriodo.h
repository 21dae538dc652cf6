#pragma once

#include <QDialog>

// "Vendas do Período" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFVendasPeriodo : public QDialog {
public:
    explicit TFVendasPeriodo(QWidget* Parent = nullptr);
};

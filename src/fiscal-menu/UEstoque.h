#pragma once

#include <QDialog>

// "Estoque - Geração de Arquivo Eletrônico de Estoque" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFEstoque : public QDialog {
public:
    explicit TFEstoque(QWidget* Parent = nullptr);
};

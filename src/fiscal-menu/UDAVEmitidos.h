#pragma once

#include <QDialog>

// "DAV Emitidos" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFDavEmitidos : public QDialog {
public:
    explicit TFDavEmitidos(QWidget* Parent = nullptr);
};

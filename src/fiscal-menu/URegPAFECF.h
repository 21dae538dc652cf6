#pragma once

#include <QDialog>

// "Registros do PAF-ECF" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFRegPafEcf : public QDialog {
public:
    explicit TFRegPafEcf(QWidget* Parent = nullptr);
    ~TFRegPafEcf() override;
    // Refills the product grid (none yet).
    void ConsultaProduto() {}
};

#pragma once

#include <QDialog>

// "Vendas Identificadas CPF/CNPJ" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TFormVendasCPFCNPJ : public QDialog {
public:
    explicit TFormVendasCPFCNPJ(QWidget* Parent = nullptr);
};

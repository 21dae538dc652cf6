#pragma once

#include <QDialog>

// "Tabela de Índice Técnico de Produção" of the fiscal menu. So far the screen only
// shows its caption and closes; its file or report comes with its own work.
class TF_TbFichatecnica : public QDialog {
public:
    explicit TF_TbFichatecnica(QWidget* Parent = nullptr);
};

#pragma once

#include <QDialog>

// The batch screen of issued DAVs and pre-sales; its confirmation fills gListaPreVendas and checks the
// sale screen's CheckBox1. So far it shows nothing: shown, it closes at once.
class TFrmCarregaVendas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCarregaVendas(QWidget* Parent = nullptr);
protected:
    void showEvent(QShowEvent* Evento) override;
};

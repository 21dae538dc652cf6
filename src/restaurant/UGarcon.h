#pragma once

#include <QDialog>

class QComboBox;

// "Selecione um Garçon": the waiter of an order line, chosen from the back-office
// sellers (TBVENDEDORES, shown by APELIDO). Enter hands the chosen seller's ID to the
// order entry (gGarcomEscolhido and its CheckBox2) and closes. FrmGarcon (Globais.h)
// points at it while it exists.
class TFrmGarcon : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGarcon(QWidget* Parent = nullptr);
    ~TFrmGarcon() override;

    // The sellers (ID as item data); the key starts at 0 whatever is shown.
    QComboBox* edtGarcom;
    // The seller's ID the list stands on: 0 until the operator moves it.
    int Chave() const { return FChave; }

    // Reloads the sellers, preselects key 0, focuses the list, gGarcomEscolhido := 0.
    void FormActivate();
    // Enter in the list.
    void edtGarcomEnter();

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int FChave = 0;
};

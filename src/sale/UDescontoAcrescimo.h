#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The discount and surcharge dialog (its caption set by the caller). So far its
// least form: the operation in ComboOperacao ("Desconto em Dinheiro", "Desconto
// Percentual", "Acréscimo em Dinheiro", "Acréscimo Percentual", an empty item,
// "Cancelar Desconto ou Acréscimo", "Valor Final"), the value in EditEntrada;
// "Confirmar (F12)" closes it accepted.
class TFDescontoAcrescimo : public QDialog {
    Q_OBJECT
public:
    explicit TFDescontoAcrescimo(QWidget* Parent = nullptr);

    QComboBox* ComboOperacao;
    QLineEdit* EditEntrada;
};

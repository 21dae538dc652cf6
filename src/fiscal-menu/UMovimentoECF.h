#pragma once

#include "TelaPeriodo.h"

class QComboBox;

// "Movimento por ECF": the movement file of one fiscal printer for a period. The list
// ComboImpressora shows every printer row by its Identificacao, the first chosen.
class TFMovimentoECF : public TFTelaPeriodo {
public:
    explicit TFMovimentoECF(QWidget* Parent = nullptr);
    QComboBox* ComboImpressora;
    // Asks "Deseja gerar o arquivo eletrônico de movimento?" and on Yes reads the printer
    // list again and hands the row at the chosen position to GeraMovimentoECF with the
    // two dates and the computer's date.
    void Confirma() override;
};

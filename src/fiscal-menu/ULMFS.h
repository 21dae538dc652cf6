#pragma once

#include "FaixaMemoria.h"

// "LMF": prints the fiscal-memory reading, complete (RadioGroup1 item 0, the default)
// or simplified (item 1), for a period of dates or a range of Redução Z numbers.
// Both dates start at the computer's date.
class TFLmfs : public TFFaixaMemoria {
public:
    explicit TFLmfs(QWidget* Parent = nullptr);
    TRadioGroup* RadioGroup1;
    // Asks the question of the reading chosen and on Yes prints it; any error shows
    // the printer-failure message.
    void Confirma() override;
};

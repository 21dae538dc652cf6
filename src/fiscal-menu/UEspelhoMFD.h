#pragma once

#include "FaixaMemoria.h"

// "Espelho MFD - Memória Fita Detalhe": the mirror of the printer's detail memory for a
// period of dates or a COO range, as "EspelhoMFD.txt" in the program folder, signed,
// with a first copy of the day kept as EspelhoMFD_DATA.txt or EspelhoMFD_COO.txt.
class TFEspelhoMfd : public TFFaixaMemoria {
public:
    explicit TFEspelhoMfd(QWidget* Parent = nullptr);
    // The first date the first day of the printer's month, the last its date, editFim
    // its COO, editInicio 1; a printer error shows the printer-failure message.
    void FormActivate();
    // The question, the checks against the printer's date or COO, the mirror, its
    // signature, announcement and copy; printer errors show the printer-failure message.
    void Confirma() override;
    // Leaving editFim below editInicio: "COO Final deve ser Maior que COO Inicial".
    void editFimExit();

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    bool FAtivado = false;
};

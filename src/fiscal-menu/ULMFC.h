#pragma once

#include "FaixaMemoria.h"

#include <QString>

// "Gravação de arquivo eletrônico no formato Ato COTEPE/ICMS 17/04": the printer's
// detail-memory file of a period of dates or a COO range, in the program folder,
// signed. Both dates start at the computer's date.
class TFLmfc : public TFFaixaMemoria {
public:
    explicit TFLmfc(QWidget* Parent = nullptr);
    // The file name (see NomeArquivo), the question, the printer's file, its signature
    // and its announcement; printer and signing errors show the printer-failure message.
    void Confirma() override;
    // "MFD", the serial in 14 characters (a shorter one left-filled with "0", a longer
    // one its last 14), the clock's "yyyymmdd" and "hhmmss", ".txt".
    static QString NomeArquivo(const QString& Serie);
};

#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;

// "Arq. MFD": the printer's detail-memory file of a period as
// "C:\QuellvarPDV\Arquivo MFD\ArquivoMFD.txt" (the printer component signs it). Both
// dates start at the computer's date.
class TFArquivoMfd : public QDialog {
public:
    explicit TFArquivoMfd(QWidget* Parent = nullptr);
    QDateEdit* edtDtInicial;
    QDateEdit* edtDtFinal;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
    // Asks "Confirma aGeraçao do Arquivo MFD ?" and on Yes writes and announces the
    // file; a printer error shows the printer-failure message.
    void Confirma();
};

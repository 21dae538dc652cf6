#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Transfer through a removable drive: "IMPORTA" imports the chosen folder's
// "carga.txt" (job 4 of the job form); "EXPORTA" copies the day files "C*.txt" of
// "Script" into the chosen folder.
class TFPenDrive : public QDialog {
    Q_OBJECT
public:
    explicit TFPenDrive(QWidget* Parent = nullptr);

    // "IMPORTA" or "EXPORTA", set before the screen is shown.
    QString Rotina;

    QLabel* imgFundo;
    QLabel* imgIcone;
    QLabel* lblTitulo;
    QLabel* lblPrompt;
    QLineEdit* editPath;
    QPushButton* btnPasta;      // ". . ."
    QPushButton* imgCancela;

    // The folder dialog, then the transfer of Rotina when a folder was chosen.
    void btnPastaClick();

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    void Importa();
    void Exporta();
};

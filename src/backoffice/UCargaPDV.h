#pragma once

#include <QDialog>
#include <QString>

// The back-office load and export screen. For now its least form: shown modally it
// records the job asked (Tipo, NomeArquivo) in Pedidos and closes; the back-office
// exchange completes it.
class TFCargaPDV : public QDialog {
    Q_OBJECT
public:
    explicit TFCargaPDV(QWidget* Parent = nullptr);

    // 0 import, 1 export the last sale, 2 export a cancelled coupon, 3 export a file
    // of "Script", 5 stock update.
    int Tipo = 0;
    QString NomeArquivo;

    // The jobs asked, in order ("<Tipo>|<NomeArquivo>").
    static QStringList Pedidos;

protected:
    void showEvent(QShowEvent* Evento) override;
};

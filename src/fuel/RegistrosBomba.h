#pragma once

#include <QDialog>
#include <functional>

class QDateEdit;
class QPushButton;
class TZIVoPAFEscritor;

// What the totaliser and pump-maintenance register forms share: the two dates and
// "Confirma", the range check and the signed writing of a block.
class TFRegistrosBomba : public QDialog {
    Q_OBJECT
public:
    TFRegistrosBomba(const QString& Nome, const QString& Titulo, QWidget* Parent);

    QDateEdit* DateTimePickerInicio;
    QDateEdit* DateTimePickerFim;

protected:
    QPushButton* FConfirma;
    // "Confirma": a final date before the initial one is told and becomes the initial
    // date; then Gera for the range, both dates included.
    void Confirma(const std::function<void(const QDate&, const QDate&)>& Gera);
};

namespace RegistrosBomba {
// Writes the block of Escritor into the file Nome (an old one deleted) and signs it;
// the records stay in the component. A failure removes the file and goes on.
void Grava(TZIVoPAFEscritor& Escritor, const QString& Nome, const std::function<void()>& Escreve);
}  // namespace RegistrosBomba

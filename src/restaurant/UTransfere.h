#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QSpinBox;

// "Transfere Mesa": moves the lines selected on the open order screen from the table
// edtMesa1 to the table edtMesa2 (both 1 to 1000) in one back-office transaction, each
// line keeping everything but MESA, COMANDA_ANTERIOR (the source) and
// ORIGEM_LANCAMENTO "TRANSFERENCIA"; the map's places follow and the order screen is
// told to close. A transfer TMesaController refuses (a line no longer open on the
// source, a table another till is charging) moves nothing: the reason is shown and the
// dialog closes.
class TFrmTransfere : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTransfere(QWidget* Parent = nullptr);

    QSpinBox* edtMesa1;
    QSpinBox* edtMesa2;
    QPushButton* BitBtn1;  // "Concluir"
    QPushButton* BitBtn5;  // "Fechar"
    // The IDs of the order screen's lines with SEL "S", in the list's order.
    QList<int> Itens;

    void BitBtn1Click();

    // From an order screen: refuses without a selected line, otherwise opens the
    // transfer of Selecionados with Mesa as the source, modally over Pai.
    static void Abre(QWidget* Pai, int Mesa, const QList<int>& Selecionados);
};

namespace Transferencia {
// Tells the open order screen (the touch screen when TOUCH is "SIM") to close, through
// its hidden CheckBox1.
void FechaTelaPedido();
// The opening time given to the destination's place: the current time "hh:nn:ss".
QString HoraAtual();
// Enter on a watched field moves the focus on, as Tab does.
class TEnterTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
}  // namespace Transferencia

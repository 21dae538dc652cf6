#pragma once

#include "ZIVoTEFDClass.h"

#include <QDialog>
#include <QStringList>

// The payment screen. For now its least form: shown modally it closes at once
// answering Cancel, and the TEF start-up of the sale screen does nothing; the
// payment screen's own work completes it.
class TFEfetuaPagamento : public QDialog {
    Q_OBJECT
public:
    explicit TFEfetuaPagamento(QWidget* Parent = nullptr);
    ~TFEfetuaPagamento() override;

    // A card payment was approved in the sale being paid.
    bool CartaoUtilizado = false;
    // The screen may close.
    bool PodeFechar = false;
    // Undoes the pending card transactions of the TEF component.
    void CancelarTransacoesPendentes();
    // Closes the sale as problematic.
    void FechaVendaComProblemas();

protected:
    void showEvent(QShowEvent* Evento) override;
};

// Initialises the TEF component of a payment screen for manager GP (gpNenhum: every
// configured manager, undoing the transactions a previous run left pending).
void InicializaGerenciadoresTEF(TZIVoTEFDTipo GP);

// The calls made, in order ("InicializaGerenciadoresTEF(<GP>)").
namespace UEfetuaPagamento {
extern QStringList Chamadas;
}

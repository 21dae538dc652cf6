#pragma once

#include "MesclaTela.h"

// "Mesclagem de Pre-Vendas": the pending pre-sales of the back office (SITUACAO "P")
// that no other till holds and no coupon of this till sold (its close still noted), with
// the items of the current one; the marked ones are merged into a new pre-sale
// (TPreVendaController::MesclaPreVenda), which the sale screen then loads. A merge
// refused (another till took one meanwhile) is said and the list read again.
class TFMesclaPreVenda : public TMesclaTela {
    Q_OBJECT
public:
    explicit TFMesclaPreVenda(QWidget* Parent = nullptr);

    // Reads the pending pre-sales again.
    void CarregaPreVendas();
    void Confirma() override;

protected:
    void MostraDetalhe(int Linha) override;
};

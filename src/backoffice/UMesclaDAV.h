#pragma once

#include "MesclaTela.h"

class QLineEdit;

// "Mesclagem de DAVs": the pending DAVs of the back office (SITUACAO "P") that no
// other till holds and no coupon of this till sold (its close still noted), with the
// items of the current one, and the recipient of the new DAV (name and CPF/CNPJ,
// shown from the current DAV). Marking a DAV marks all its items (MESCLA_PRODUTO "S",
// written back at once); the marked items are merged into a new DAV
// (TDAVController::MesclaDAV), which the sale screen then loads.
class TFMesclaDAV : public TMesclaTela {
    Q_OBJECT
public:
    explicit TFMesclaDAV(QWidget* Parent = nullptr);

    QLineEdit* editNome;
    QLineEdit* editCpfCnpj;

    void CarregaDAVs();
    void Marca() override;
    void Confirma() override;

protected:
    void MostraDetalhe(int Linha) override;
};

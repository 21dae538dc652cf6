#pragma once

#include "DavVO.h"
#include "MesclaTela.h"

#include <QHash>
#include <QList>

class QLineEdit;

// "Mesclagem de DAVs": the pending DAVs of the back office (SITUACAO "P") that no
// other till holds and no coupon of this till sold (its close still noted), with the
// items of the current one, and the recipient of the new DAV (name and CPF/CNPJ,
// shown from the current DAV). Marking a DAV marks all its items as they are then
// (TDAVController::ItensParaMescla); the marks stay on this screen (nothing is written
// to the back office until the merge, so another till's screen never sees them). The
// marked items are merged into a new DAV (TDAVController::MesclaDAV, which refuses a DAV
// whose items are no longer those marked), which the sale screen then loads.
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

private:
    // The items of each marked DAV (by its row) as they were when it was marked.
    QHash<int, QList<TDavDetalheVO>> FMarcados;
};

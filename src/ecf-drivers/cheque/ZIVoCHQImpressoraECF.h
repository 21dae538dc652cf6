#pragma once

#include "ZIVoCHQClass.h"

// Cheques printed by the fiscal printer linked to the component (ECF), on its cheque
// station. No port of its own; nothing is printed on the back.
class TZIVoCHQImpressoraECF : public TZIVoCHQClass {
public:
    explicit TZIVoCHQImpressoraECF(QObject* AOwner);
    // Needs a linked fiscal printer that is active.
    void Ativar() override;
    // The fiscal printer's ImprimeCheque with the cheque fields; its errors as they come.
    void ImprimirCheque() override;
    // The fiscal printer's ChequePronto.
    bool ChequePronto() override;
    void ImprimirLinha(const QString&) override {}

private:
    // The linked fiscal printer; Exception when there is none.
    TZIVoECF* ECFLigado() const;
};

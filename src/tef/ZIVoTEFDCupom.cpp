// Finishing the coupon with TEF payments.
#include "ZIVoTEFD.h"

void TZIVoTEFD::AgruparRespostasPendentes(TZIVoTEFDArrayGrupoRespostasPendentes& Grupo) { Grupo.clear(); }

void TZIVoTEFD::FinalizarCupom(bool DesbloquearMouseTecladoNoTermino) { Q_UNUSED(DesbloquearMouseTecladoNoTermino); }

void TZIVoTEFD::ImprimirTransacoesPendentes() {}

void TZIVoTEFD::ConfirmarTransacoesPendentes(bool ApagarRespostasPendentes) { Q_UNUSED(ApagarRespostasPendentes); }

void TZIVoTEFD::CancelarTransacoesPendentes()
{
    for (const auto& c : fTEFList)
        if (c->Habilitado())
            c->CancelarTransacoesPendentesClass();
    if (OnDepoisCancelarTransacoes)
        OnDepoisCancelarTransacoes(&fRespostasPendentes);
    fRespostasPendentes.Clear();
}

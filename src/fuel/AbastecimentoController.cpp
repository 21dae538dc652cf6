#include "AbastecimentoController.h"

void TAbastecimentoController::AtualizaAbastecimento(int Id, const QString& DataECF, const QString& SerieECF, int COO,
                                                     const QString& HoraECF)
{
    Q_UNUSED(Id);
    Q_UNUSED(DataECF);
    Q_UNUSED(SerieECF);
    Q_UNUSED(COO);
    Q_UNUSED(HoraECF);
}

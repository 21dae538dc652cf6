#include "PreVendaController.h"

QStringList TPreVendaController::Chamadas;

void TPreVendaController::FechaPreVenda(int Id, int COO)
{
    Chamadas << QStringLiteral("FechaPreVenda(%1, %2)").arg(Id).arg(COO);
}

#include "DAVController.h"

QStringList TDAVController::Chamadas;

void TDAVController::FechaDAV(int Id, int CCF, int COO)
{
    Chamadas << QStringLiteral("FechaDAV(%1, %2, %3)").arg(Id).arg(CCF).arg(COO);
}

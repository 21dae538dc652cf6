#include "RegistroRController.h"

int TRegistroRController::RespostaTotalR02 = 0;
QStringList TRegistroRController::Chamadas;

int TRegistroRController::TotalR02(const QDate& DataInicial, const QDate& DataFinal)
{
    Chamadas << QStringLiteral("TotalR02(%1, %2)")
                    .arg(DataInicial.toString(QStringLiteral("dd/MM/yyyy")), DataFinal.toString(QStringLiteral("dd/MM/yyyy")));
    return RespostaTotalR02;
}

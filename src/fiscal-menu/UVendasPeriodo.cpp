#include "UVendasPeriodo.h"

TFVendasPeriodo::TFVendasPeriodo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FVendasPeriodo"));
    setWindowTitle(QStringLiteral("Vendas do Período"));
}

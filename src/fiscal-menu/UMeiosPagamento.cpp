#include "UMeiosPagamento.h"

TFMeiosPagamento::TFMeiosPagamento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMeiosPagamento"));
    setWindowTitle(QStringLiteral("Meios de Pagamento"));
}

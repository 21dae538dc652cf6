#include "UEstoque.h"

TFEstoque::TFEstoque(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FEstoque"));
    setWindowTitle(QStringLiteral("Estoque - Geração de Arquivo Eletrônico de Estoque"));
}

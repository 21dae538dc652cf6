#include "UMesclaPreVenda.h"

TFMesclaPreVenda::TFMesclaPreVenda(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMesclaPreVenda"));
    setWindowTitle(QStringLiteral("Mescla Pré-Vendas"));
}

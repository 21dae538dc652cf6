#include "UCarregaDAV.h"

#include <QStandardItemModel>

TFCarregaDAV::TFCarregaDAV(QWidget* Parent) : QDialog(Parent), CDSMestre(new QStandardItemModel(0, 1, this))
{
    setObjectName(QStringLiteral("FCarregaDAV"));
    setWindowTitle(QStringLiteral("Carregagem de DAVs"));
}

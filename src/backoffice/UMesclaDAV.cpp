#include "UMesclaDAV.h"

TFMesclaDAV::TFMesclaDAV(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMesclaDAV"));
    setWindowTitle(QStringLiteral("Mescla DAVs"));
}

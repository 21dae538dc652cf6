#include "UTouch.h"

#include "Globais.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmTouch::TFrmTouch(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmTouch"));
    IDMesa = new QLineEdit(this);
    IDMesa->setObjectName(QStringLiteral("IDMesa"));
    IDMesa->hide();
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label8);
    FrmTouch = this;
}

TFrmTouch::~TFrmTouch()
{
    if (FrmTouch == this)
        FrmTouch = nullptr;
}
